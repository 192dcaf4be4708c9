/*
 * Uploads a mesh once into a vertex and an index buffer and records both, with the attribute
 * layout, in a vertex array, so drawing has to bind just that array.
 */
#include "engine/platform/sdl/gpu_mesh.h"

#include <cstddef>

namespace pulley {

GpuMesh::GpuMesh(const MeshData& mesh)
    : _vertexArray(gl::CreateVertexArray())
    , _vertices(gl::CreateBuffer())
    , _indices(gl::CreateBuffer())
    , _indexCount(static_cast<GLsizei>(mesh.indices.size())) {
    glBindVertexArray(_vertexArray.Get());
    glBindBuffer(GL_ARRAY_BUFFER, _vertices.Get());
    glBufferData(GL_ARRAY_BUFFER,
                 static_cast<GLsizeiptr>(mesh.vertices.size() * sizeof(MeshVertex)),
                 mesh.vertices.data(), GL_STATIC_DRAW);
    // An attribute pointer captures the buffer bound to GL_ARRAY_BUFFER at the time of the call,
    // so _vertices has to be bound first.
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                          reinterpret_cast<const void*>(offsetof(MeshVertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                          reinterpret_cast<const void*>(offsetof(MeshVertex, normal)));
    // The element buffer binding is part of the vertex array's state.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, _indices.Get());
    glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                 static_cast<GLsizeiptr>(mesh.indices.size() * sizeof(std::uint16_t)),
                 mesh.indices.data(), GL_STATIC_DRAW);
    // Unbinding keeps later element buffer binds from altering this mesh.
    glBindVertexArray(0);
}

void GpuMesh::Draw() const {
    glBindVertexArray(_vertexArray.Get());
    // The null pointer means offset 0 in the recorded element buffer; the type matches MeshData's
    // 16-bit indices.
    glDrawElements(GL_TRIANGLES, _indexCount, GL_UNSIGNED_SHORT, nullptr);
    glBindVertexArray(0);
}

} // namespace pulley
