// One live particle of a ParticleSystem, as the simulation leaves it for drawing. A plain
// value, so that geometry builders read particles without the component.
#pragma once

#include "engine/core/types.h"

namespace pulley {

struct Particle {
    Vector3 position{0.0f};
    Vector3 velocity{0.0f};
    float ageSeconds = 0.0f;
    float lifetimeSeconds = 0.0f;
    float startSize = 1.0f;
    /// Current size: startSize times the size-over-lifetime factor.
    float size = 1.0f;
    Color startColor{1.0f};
    /// Current colour: startColor times the colour over lifetime.
    Color color{1.0f};
};

} // namespace pulley
