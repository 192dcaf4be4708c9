// Effect geometry: camera-facing quads for particles and ribbons for trails, built on the CPU
// each frame in world space.
#pragma once

#include "engine/core/types.h"
#include "engine/render/particle.h"

#include <span>
#include <vector>

namespace pulley {

struct EffectVertex {
    Vector3 position{0.0f};
    /// 0..1 across the quad or ribbon (particles draw a soft disc from it).
    Vector2 uv{0.0f};
    Color color{1.0f};
};

/// The camera's frame in world space, as billboards need it.
struct BillboardFrame {
    Vector3 position{0.0f};
    Vector3 right{1.0f, 0.0f, 0.0f};
    Vector3 up{0.0f, 1.0f, 0.0f};
    Vector3 forward{0.0f, 0.0f, 1.0f};
};

/// Appends two triangles per particle: a square of side `size` centred on it, facing the camera,
/// coloured particle colour x `tint`. With `backToFront` the particles farther along the camera's
/// forward come first (for alpha blending). Particles of size <= 0 are skipped.
void AppendParticleQuads(std::span<const Particle> particles, const BillboardFrame& camera,
                         Color tint, bool backToFront, std::vector<EffectVertex>& out);

struct RibbonPoint {
    Vector3 position{0.0f};
    /// Full width, world units.
    float width = 1.0f;
    Color color{1.0f};
};

/// Appends a ribbon through `points` (oldest first), two triangles per segment, its width turned
/// to face `cameraPosition`. Fewer than two points draw nothing; repeated points are skipped.
void AppendRibbon(std::span<const RibbonPoint> points, Vector3 cameraPosition,
                  std::vector<EffectVertex>& out);

} // namespace pulley
