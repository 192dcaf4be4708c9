// Renderer: what every drawn surface shares: a shared material, a per-renderer override block and
// its place in the draw order.
//
// Authored fields:
//   "_material"      material id (MaterialRef), resolved when the renderer wakes up; null: none
//   "_sortingLayer"  int, default 0: higher layers are drawn later (on top)
//   "_sortingOrder"  int, default 0: order inside a sorting layer
//   "enabled"        a disabled renderer is not drawn
// Renderers register with the world's RenderServer when they wake up and leave it when removed;
// without a RenderServer a renderer is plain data that nothing draws (and an authored material
// cannot be resolved).
#pragma once

#include "engine/core/component.h"
#include "engine/core/field_table_fwd.h"
#include "engine/render/material.h"
#include "engine/render/material_property_block.h"
#include "engine/render/material_ref.h"

#include <memory>
#include <string_view>

namespace pulley {

class Renderer : public Behaviour {
public:
    static void Describe(FieldTable<Renderer>& fields);

    /// The shared material drawn with, or nullptr (the backend then draws its default look).
    const std::shared_ptr<const Material>& SharedMaterial() const { return _sharedMaterial; }
    /// Replaces the shared material (nullptr: none). The override block is kept.
    void SetSharedMaterial(std::shared_ptr<const Material> material);
    /// Replaces the shared material by id through the world's RenderServer. Throws
    /// std::logic_error when the world has no RenderServer and std::out_of_range for an unknown
    /// id; an unset reference clears the material.
    void SetSharedMaterial(const MaterialRef& material);

    /// Keeps a copy of `block` as this renderer's overrides (an empty block removes them).
    void SetPropertyBlock(const MaterialPropertyBlock& block) { _block = block; }
    /// Copies this renderer's overrides into `out`.
    void GetPropertyBlock(MaterialPropertyBlock& out) const { out = _block; }
    const MaterialPropertyBlock& PropertyBlock() const { return _block; }
    bool HasPropertyBlock() const { return !_block.IsEmpty(); }

    /// The colour the backend must draw for property `name`: the override block's value, else
    /// the shared material's, else `fallback` (opaque white, the neutral tint, by default).
    Color ResolvedColor(std::string_view name, Color fallback = Color(1.0f)) const;
    /// The float property the backend must use: block, else material, else `fallback`.
    float ResolvedFloat(std::string_view name, float fallback = 0.0f) const;
    /// The shared material's blend mode; Opaque without a material.
    MaterialBlendMode BlendMode() const;

    int SortingLayer() const { return _sortingLayer; }
    void SetSortingLayer(int layer) { _sortingLayer = layer; }
    int SortingOrder() const { return _sortingOrder; }
    void SetSortingOrder(int order) { _sortingOrder = order; }

protected:
    /// Resolves the authored material and registers with the render server. Subclasses that
    /// override it call it first.
    void Awake() override;
    void OnDestroy() override;

private:
    MaterialRef _material;
    int _sortingLayer = 0;
    int _sortingOrder = 0;
    std::shared_ptr<const Material> _sharedMaterial;
    bool _materialSetByCode = false; // a material set before Awake wins over the authored one
    MaterialPropertyBlock _block;
};

} // namespace pulley
