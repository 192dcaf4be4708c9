// ParticleSystem: a CPU-simulated particle effect in world space.
//
// Life cycle: Play starts the emitter (once per frame the render server runs it: rate emission and
// bursts over the playback time, looping or ending after the duration); Stop ends emission (with
// or without removing the live particles); Emit adds a burst at once, playing or not. Particles
// are born at the emitter's world placement and then move on their own (world space), under
// gravity times the gravity modifier, until their lifetime runs out. Random draws come from the
// world's Random, so a seeded world replays the same effect.
//
// Each frame (render server, animation phase): first the emitter runs over the frame's scaled
// delta [t, t + dt) of playback time, firing the bursts whose time lies in it and the rate's
// share; then every particle, new ones included, ages by dt (a particle whose age reaches its
// lifetime is removed) and moves. So a particle emitted in a frame has aged dt by its end.
// Bursts at or after the duration never fire. Deactivating the object stops the system and removes
// its particles; Play-on-awake starts it whenever the object becomes active.
//
// Authored fields (all optional):
//   "_main":     {"duration": 5, "looping": true, "playOnAwake": true, "startLifetime": 5,
//                 "startSpeed": 5, "startSize": 1, "startColor": "#FFFFFF", "gravityModifier": 0,
//                 "maxParticles": 1000}      (lifetime, speed and size: a number or [min, max])
//   "_emission": {"rateOverTime": 10, "bursts": [{"time": 0, "count": 30}]}
//   "_shape":    {"shape": "Cone" | "Sphere", "radius": 1, "angle": 25}
//   "_colorOverLifetime": a gradient multiplied with the start colour over the normalised age
//   "_sizeOverLifetime":  a curve multiplied with the start size over the normalised age (an
//                         empty curve, the default, keeps the start size)
//   "_material": material id
#pragma once

#include "engine/core/component.h"
#include "engine/core/curve.h"
#include "engine/core/field_table_fwd.h"
#include "engine/core/gradient.h"
#include "engine/core/types.h"
#include "engine/render/float_range.h"
#include "engine/render/material.h"
#include "engine/render/material_ref.h"
#include "engine/render/particle.h"

#include <array>
#include <memory>
#include <span>
#include <string_view>
#include <vector>

namespace pulley {

/// Where particles are born and which way they leave, in the emitter's own axes.
enum class ParticleShape {
    /// Anywhere in a ball of the radius, moving straight out from its centre.
    Sphere,
    /// On a disc of the radius in the XY plane, moving along +Z and spreading out by up to the
    /// angle at the rim.
    Cone,
};
constexpr std::array<std::string_view, 2> EnumNames(ParticleShape) {
    return {"Sphere", "Cone"};
}

enum class ParticleStopBehavior {
    /// Live particles run out their lifetime.
    StopEmitting,
    /// Live particles are removed at once.
    StopEmittingAndClear,
};

struct ParticleBurst {
    /// Playback time of the burst, seconds from the start of each cycle.
    float time = 0.0f;
    int count = 0;

    static void Describe(FieldTable<ParticleBurst>& fields);
};

struct ParticleMain {
    /// Seconds of one cycle; > 0.
    float duration = 5.0f;
    bool looping = true;
    bool playOnAwake = true;
    /// Seconds; >= 0.
    FloatRange startLifetime{5.0f};
    /// World units per second.
    FloatRange startSpeed{5.0f};
    /// World units.
    FloatRange startSize{1.0f};
    Color startColor{1.0f};
    /// Multiplies the render server's particle gravity.
    float gravityModifier = 0.0f;
    /// The most particles alive at once; emission beyond it is dropped.
    int maxParticles = 1000;

    static void Describe(FieldTable<ParticleMain>& fields);
};

struct ParticleEmission {
    /// Particles per second of playback time; >= 0.
    float rateOverTime = 10.0f;
    std::vector<ParticleBurst> bursts;

    static void Describe(FieldTable<ParticleEmission>& fields);
};

struct ParticleShapeModule {
    ParticleShape shape = ParticleShape::Cone;
    /// World units (before the transform's scale); >= 0.
    float radius = 1.0f;
    /// Cone spread at the rim, degrees in [0, 90).
    float angle = 25.0f;

    static void Describe(FieldTable<ParticleShapeModule>& fields);
};

class ParticleSystem : public Component {
public:
    static void Describe(FieldTable<ParticleSystem>& fields);

    /// Starts emitting from playback time 0; does nothing while already emitting.
    void Play();
    /// Ends emission; StopEmittingAndClear also removes the live particles.
    void Stop(ParticleStopBehavior behavior = ParticleStopBehavior::StopEmitting);
    /// Removes every live particle (emission goes on).
    void Clear();
    /// Adds `count` particles now, up to the cap. Throws std::invalid_argument when count < 0.
    void Emit(int count);

    /// From Play until Stop, or until a non-looping system has passed its duration and its last
    /// particle has died.
    bool IsPlaying() const { return _playing; }
    bool IsEmitting() const { return _emitting; }
    /// Emitting, or particles still alive.
    bool IsAlive() const { return _emitting || !_particles.empty(); }
    /// Seconds into the current cycle.
    float PlaybackTimeSeconds() const { return _time; }

    std::span<const Particle> Particles() const { return _particles; }
    std::size_t ParticleCount() const { return _particles.size(); }

    /// Setters check their values: std::invalid_argument for a duration <= 0, a negative
    /// lifetime, size, rate, burst count or time, radius, cap, or a cone angle outside [0, 90).
    const ParticleMain& Main() const { return _main; }
    void SetMain(ParticleMain main);
    const ParticleEmission& Emission() const { return _emission; }
    void SetEmission(ParticleEmission emission);
    const ParticleShapeModule& Shape() const { return _shape; }
    void SetShape(ParticleShapeModule shape);
    const Gradient& ColorOverLifetime() const { return _colorOverLifetime; }
    void SetColorOverLifetime(Gradient gradient) { _colorOverLifetime = std::move(gradient); }
    const AnimationCurve& SizeOverLifetime() const { return _sizeOverLifetime; }
    void SetSizeOverLifetime(AnimationCurve curve) { _sizeOverLifetime = std::move(curve); }

    /// The shared material the particles are drawn with, or nullptr.
    const std::shared_ptr<const Material>& SharedMaterial() const { return _sharedMaterial; }
    void SetSharedMaterial(std::shared_ptr<const Material> material);

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    friend class RenderServer;
    /// One frame: emitter, then ageing and motion (see the header comment).
    void Simulate(float deltaSeconds, Vector3 gravity);
    void RunEmitter(float deltaSeconds);
    void EmitNow(int count);
    void Spawn();
    void Refresh(Particle& particle) const;

    ParticleMain _main;
    ParticleEmission _emission;
    ParticleShapeModule _shape;
    Gradient _colorOverLifetime;
    AnimationCurve _sizeOverLifetime;
    MaterialRef _material;

    std::shared_ptr<const Material> _sharedMaterial;
    bool _materialSetByCode = false;
    std::vector<Particle> _particles;
    bool _playing = false;
    bool _emitting = false;
    float _time = 0.0f;
    float _rateCarry = 0.0f; // fraction of a particle owed by the rate
};

} // namespace pulley
