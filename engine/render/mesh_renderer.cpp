/*
 * Registers the mesh fields for authoring, on top of those the base Renderer describes.
 */
#include "engine/render/mesh_renderer.h"

#include "engine/core/field_codec.h"

namespace pulley {

void MeshRenderer::Describe(FieldTable<MeshRenderer>& fields) {
    fields.Inherit<Renderer>()
        .Field("_mesh", &MeshRenderer::_mesh)
        .Field("_meshId", &MeshRenderer::_meshId);
}

} // namespace pulley
