// Primitive meshes: the CPU geometry of the built-in MeshRenderer primitives, made once per
// renderer and uploaded to the GPU.
//
// Sizes follow mesh_renderer.h (object space, centred on the origin): Box 1 x 1 x 1, Sphere
// diameter 1, Capsule radius 0.5 and height 2 along Y, Cylinder diameter 1 and height 2 along Y,
// Quad 1 x 1 in the XY plane facing -Z. Normals are unit length and point out of the surface.
#pragma once

#include "engine/core/types.h"
#include "engine/render/primitive_mesh_kind.h"

#include <cstdint>
#include <vector>

namespace pulley {

struct MeshVertex {
    Vector3 position{0.0f};
    Vector3 normal{0.0f, 1.0f, 0.0f};
};

struct MeshData {
    std::vector<MeshVertex> vertices;
    /// Triangles, three indices each.
    std::vector<std::uint16_t> indices;
};

/// The geometry of `mesh`. Round shapes use 24 segments around and 16 rings from pole to pole.
MeshData BuildPrimitiveMesh(PrimitiveMesh mesh);

} // namespace pulley
