/*
 * Keeps a drawn surface's material and per-renderer overrides and answers what the backend should
 * draw. Awake registers with the render server and resolves the authored material unless code has
 * set one; property lookups go from override block to shared material to fallback.
 */
#include "engine/render/renderer.h"

#include "engine/core/field_codec.h"
#include "engine/core/world.h"
#include "engine/render/render_server.h"

#include <stdexcept>

namespace pulley {

void Renderer::Describe(FieldTable<Renderer>& fields) {
    fields.Field("_material", &Renderer::_material)
        .Field("_sortingLayer", &Renderer::_sortingLayer)
        .Field("_sortingOrder", &Renderer::_sortingOrder);
}

void Renderer::SetSharedMaterial(std::shared_ptr<const Material> material) {
    _sharedMaterial = std::move(material);
    // Set for nullptr too, so a material cleared before Awake stays cleared.
    _materialSetByCode = true;
}

void Renderer::SetSharedMaterial(const MaterialRef& material) {
    // Resolving comes first, so a throw leaves the current material and flag as they were.
    SetSharedMaterial(RenderServer::ResolveMaterial(*this, material));
}

Color Renderer::ResolvedColor(std::string_view name, Color fallback) const {
    // The test is for presence, not value, so black still overrides.
    if (auto overridden = _block.GetColor(name)) {
        return *overridden;
    }
    if (_sharedMaterial != nullptr) {
        if (auto shared = _sharedMaterial->GetColor(name)) {
            return *shared;
        }
    }
    return fallback;
}

float Renderer::ResolvedFloat(std::string_view name, float fallback) const {
    // An override of 0 counts as set and hides the material's value.
    if (auto overridden = _block.GetFloat(name)) {
        return *overridden;
    }
    if (_sharedMaterial != nullptr) {
        if (auto shared = _sharedMaterial->GetFloat(name)) {
            return *shared;
        }
    }
    return fallback;
}

MaterialBlendMode Renderer::BlendMode() const {
    // The override block has no say in blending.
    return _sharedMaterial != nullptr ? _sharedMaterial->BlendMode() : MaterialBlendMode::Opaque;
}

void Renderer::Awake() {
    if (RenderServer* server = GetWorld().FindServer<RenderServer>()) {
        server->Add(*this);
    }
    if (!_materialSetByCode && _material.IsSet()) {
        _sharedMaterial = RenderServer::ResolveMaterial(*this, _material);
    }
}

void Renderer::OnDestroy() {
    if (RenderServer* server = GetWorld().FindServer<RenderServer>()) {
        server->Remove(*this);
    }
}

} // namespace pulley
