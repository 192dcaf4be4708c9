// SkinnedMeshRenderer: a mesh renderer whose mesh carries blend shapes (morph targets).
//
// A blend shape is a named deformation with a weight from 0 (rest) to 100 (full). For primitives
// and for backends without morph data a shape is described by the scale it gives the mesh at
// full weight ("scale": [1.2, 0.7, 1.2] squashes); at weight w the mesh is scaled by
// lerp(1, scale, w / 100) on each axis, and several shapes multiply.
// Authored fields (besides those of MeshRenderer):
//   "_blendShapes": [{"name": "Squash", "scale": [1.2, 0.7, 1.2], "weight": 0}, ...]
#pragma once

#include "engine/render/mesh_renderer.h"

#include <string>
#include <string_view>
#include <vector>

namespace pulley {

struct BlendShape {
    std::string name;
    /// The mesh's scale at weight 100, per axis.
    Vector3 scale{1.0f};
    /// Current weight, 0..100.
    float weight = 0.0f;

    static void Describe(FieldTable<BlendShape>& fields);
};

class SkinnedMeshRenderer : public MeshRenderer {
public:
    static void Describe(FieldTable<SkinnedMeshRenderer>& fields);

    /// Replaces the blend shapes (their weights are clamped to 0..100).
    void SetBlendShapes(std::vector<BlendShape> shapes);
    const std::vector<BlendShape>& BlendShapes() const { return _blendShapes; }
    int BlendShapeCount() const { return static_cast<int>(_blendShapes.size()); }
    /// The index of the shape named `name`, or -1.
    int BlendShapeIndex(std::string_view name) const;

    /// The weight of shape `index`. Throws std::out_of_range for an index outside the shapes.
    float GetBlendShapeWeight(int index) const;
    /// Sets the weight of shape `index`, clamped to 0..100 (a load above capacity asks for more
    /// than full squash; the mesh stops at full). Throws std::out_of_range for a bad index and
    /// std::invalid_argument for a NaN weight.
    void SetBlendShapeWeight(int index, float weight);
    /// By name; throws std::invalid_argument when no shape has that name.
    void SetBlendShapeWeight(std::string_view name, float weight);

    /// The scale all shapes give the mesh together, in object space (the product of
    /// lerp(1, shape.scale, weight / 100)); (1, 1, 1) at rest.
    Vector3 DeformationScale() const;

protected:
    void Awake() override;

private:
    std::size_t CheckedIndex(int index) const;

    std::vector<BlendShape> _blendShapes;
};

} // namespace pulley
