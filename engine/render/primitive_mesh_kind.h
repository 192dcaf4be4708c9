// The built-in primitives a MeshRenderer draws (their shapes are described in
// mesh_renderer.h). A plain value, so that mesh builders name it without the component.
#pragma once

#include <array>
#include <string_view>

namespace pulley {

enum class PrimitiveMesh { Box, Sphere, Capsule, Cylinder, Quad };
constexpr std::array<std::string_view, 5> EnumNames(PrimitiveMesh) {
    return {"Box", "Sphere", "Capsule", "Cylinder", "Quad"};
}

} // namespace pulley
