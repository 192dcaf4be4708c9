/*
 * Merges a renderer's override block and shared material into one flat SurfaceLook.
 * ResolveSurfaceLook tries the main colour names in the block first and turns to MainColorOf for
 * the material only when none is set. A "_TintColor" in the block therefore beats a "_BaseColor"
 * in the material.
 */
#include "engine/platform/sdl/surface_look.h"

#include "engine/render/renderer.h"

#include <algorithm>
#include <array>
#include <optional>
#include <string_view>

namespace pulley {

namespace {

constexpr std::array<std::string_view, 3> kMainColorNames = {"_BaseColor", "_Color", "_TintColor"};

bool IsUnlitShader(std::string_view shader) {
    return shader.starts_with("Unlit") || shader.starts_with("Particle");
}

} // namespace

SurfaceLook ResolveSurfaceLook(const Renderer& renderer) {
    SurfaceLook look;
    const MaterialPropertyBlock& block = renderer.PropertyBlock();
    const Material* material = renderer.SharedMaterial().get();
    std::optional<Color> color;
    for (std::string_view name : kMainColorNames) {
        // The first name found wins, so the order of kMainColorNames is the order of preference.
        if (!color) {
            color = block.GetColor(name);
        }
    }
    look.color = color.value_or(MainColorOf(material));
    look.emission = Vector3(renderer.ResolvedColor("_EmissionColor", Color(0.0f)));
    look.smoothness = std::clamp(renderer.ResolvedFloat("_Smoothness", 0.2f), 0.0f, 1.0f);
    look.blend = renderer.BlendMode();
    // The null test has to come first, since Shader() is called through the pointer.
    look.lit = material == nullptr || !IsUnlitShader(material->Shader());
    return look;
}

Color MainColorOf(const Material* material) {
    if (material != nullptr) {
        for (std::string_view name : kMainColorNames) {
            if (auto color = material->GetColor(name)) {
                return *color;
            }
        }
    }
    return Color(1.0f);
}

} // namespace pulley
