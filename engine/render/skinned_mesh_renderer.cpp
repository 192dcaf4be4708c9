/*
 * Keeps a list of weighted blend shapes and folds it into one scale for the whole mesh. Awake,
 * SetBlendShapes and SetBlendShapeWeight pass weights through ClampWeight, so DeformationScale can
 * rely on 0..100. Access by index goes through CheckedIndex, and setting by name first resolves
 * the name to an index.
 */
#include "engine/render/skinned_mesh_renderer.h"

#include "engine/core/field_codec.h"
#include "engine/core/math.h"

#include <cmath>
#include <stdexcept>

namespace pulley {

namespace {

constexpr float kFullWeight = 100.0f;

float ClampWeight(float weight) {
    // NaN fails every ordered comparison, so clamping can't be relied on to bring it into range;
    // one NaN would then spoil the whole scale product.
    if (std::isnan(weight)) {
        throw std::invalid_argument("a blend shape weight must not be NaN");
    }
    return Clamp(weight, 0.0f, kFullWeight);
}

} // namespace

void BlendShape::Describe(FieldTable<BlendShape>& fields) {
    fields.Field("name", &BlendShape::name)
        .Field("scale", &BlendShape::scale)
        .Field("weight", &BlendShape::weight);
}

void SkinnedMeshRenderer::Describe(FieldTable<SkinnedMeshRenderer>& fields) {
    fields.Inherit<MeshRenderer>().Field("_blendShapes", &SkinnedMeshRenderer::_blendShapes);
}

void SkinnedMeshRenderer::Awake() {
    MeshRenderer::Awake();
    // The field table binds the members directly, so weights set through it have not met
    // ClampWeight before this point.
    for (BlendShape& shape : _blendShapes) {
        shape.weight = ClampWeight(shape.weight);
    }
}

void SkinnedMeshRenderer::SetBlendShapes(std::vector<BlendShape> shapes) {
    // Clamps the parameter, not the member: if a NaN throws here, the previous shapes stay
    // untouched.
    for (BlendShape& shape : shapes) {
        shape.weight = ClampWeight(shape.weight);
    }
    _blendShapes = std::move(shapes);
}

int SkinnedMeshRenderer::BlendShapeIndex(std::string_view name) const {
    // With duplicate names the first match wins; the later ones can be reached only by index.
    for (std::size_t i = 0; i < _blendShapes.size(); ++i) {
        if (_blendShapes[i].name == name) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

std::size_t SkinnedMeshRenderer::CheckedIndex(int index) const {
    // The sign is tested before the cast, which would turn -1 into a huge unsigned index.
    if (index < 0 || index >= BlendShapeCount()) {
        throw std::out_of_range("blend shape " + std::to_string(index) + " of '" + Name() +
                                "' does not exist (it has " + std::to_string(BlendShapeCount()) +
                                ")");
    }
    return static_cast<std::size_t>(index);
}

float SkinnedMeshRenderer::GetBlendShapeWeight(int index) const {
    return _blendShapes[CheckedIndex(index)].weight;
}

void SkinnedMeshRenderer::SetBlendShapeWeight(int index, float weight) {
    _blendShapes[CheckedIndex(index)].weight = ClampWeight(weight);
}

void SkinnedMeshRenderer::SetBlendShapeWeight(std::string_view name, float weight) {
    const int index = BlendShapeIndex(name);
    if (index < 0) {
        throw std::invalid_argument("'" + Name() + "' has no blend shape named '" +
                                    std::string(name) + "'");
    }
    SetBlendShapeWeight(index, weight);
}

Vector3 SkinnedMeshRenderer::DeformationScale() const {
    Vector3 scale(1.0f);
    for (const BlendShape& shape : _blendShapes) {
        // Shape scale (1.2, 0.7, 1.2) at weight 50 contributes (1.1, 0.85, 1.1); a second
        // identical shape makes the product (1.21, 0.7225, 1.21).
        scale *= LerpUnclamped(Vector3(1.0f), shape.scale, shape.weight / kFullWeight);
    }
    return scale;
}

} // namespace pulley
