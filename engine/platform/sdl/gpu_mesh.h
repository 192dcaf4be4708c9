// GpuMesh: one primitive's vertices and indices in GPU buffers, drawn with the lit program
// (attribute 0 position, 1 normal).
#pragma once

#include "engine/platform/sdl/gl_objects.h"
#include "engine/platform/sdl/primitive_mesh.h"

namespace pulley {

class GpuMesh {
public:
    /// Uploads `mesh`; needs a current GL context.
    explicit GpuMesh(const MeshData& mesh);

    /// Draws the triangles with whatever program and uniforms are bound.
    void Draw() const;

private:
    gl::VertexArray _vertexArray;
    gl::Buffer _vertices;
    gl::Buffer _indices;
    GLsizei _indexCount = 0;
};

} // namespace pulley
