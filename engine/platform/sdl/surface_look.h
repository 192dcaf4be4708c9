// SurfaceLook: what the GL renderer needs from a renderer's material and override block.
//
// Property names are the usual shader ones: the main colour is "_BaseColor", else "_Color" (and
// "_TintColor" for particle materials); emission "_EmissionColor"; shininess "_Smoothness"
// (0..1, default 0.2). An override block's value wins over the material's for the same name, and
// any main colour in the block wins over any in the material. A material whose shader name begins
// with "Unlit" or "Particle" is drawn without lighting.
#pragma once

#include "engine/core/types.h"
#include "engine/render/material.h"

namespace pulley {

class Renderer;

struct SurfaceLook {
    Color color{1.0f};
    Vector3 emission{0.0f};
    float smoothness = 0.2f;
    MaterialBlendMode blend = MaterialBlendMode::Opaque;
    bool lit = true;
};

/// The look of `renderer` this frame (white, lit and opaque without a material).
SurfaceLook ResolveSurfaceLook(const Renderer& renderer);
/// The main colour of a material alone (particles have no override block); white for nullptr.
Color MainColorOf(const Material* material);

} // namespace pulley
