// MeshRenderer: draws a built-in primitive, or a loaded mesh named by id, at its transform.
//
// Primitives (object space, +Y up, +Z forward, centred on the origin):
//   Box       1 x 1 x 1
//   Sphere    diameter 1
//   Capsule   radius 0.5, height 2, along Y
//   Cylinder  diameter 1, height 2, along Y
//   Quad      1 x 1 in the XY plane, its face toward -Z (seen by a camera looking along +Z)
// Authored fields (besides those of Renderer): "_mesh" (primitive name, default "Box") and
// "_meshId" (a loaded mesh's id; empty, the default, draws the primitive).
#pragma once

#include "engine/render/primitive_mesh_kind.h"
#include "engine/render/renderer.h"

#include <array>
#include <string>
#include <string_view>

namespace pulley {

class MeshRenderer : public Renderer {
public:
    static void Describe(FieldTable<MeshRenderer>& fields);

    PrimitiveMesh Mesh() const { return _mesh; }
    void SetMesh(PrimitiveMesh mesh) { _mesh = mesh; }
    /// The loaded mesh to draw instead of the primitive; empty for none.
    const std::string& MeshId() const { return _meshId; }
    void SetMeshId(std::string meshId) { _meshId = std::move(meshId); }
    bool UsesLoadedMesh() const { return !_meshId.empty(); }

private:
    PrimitiveMesh _mesh = PrimitiveMesh::Box;
    std::string _meshId;
};

} // namespace pulley
