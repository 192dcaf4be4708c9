/*
 * Simulates particles on the CPU, one Simulate call per frame. While emitting, RunEmitter turns
 * elapsed time into bursts and rate emission, EmitNow applies the cap and Spawn places each new
 * particle; Simulate then ages, removes and moves the whole list. _emitting says whether the
 * emitter is running, while _playing stays set until a finished effect's last particle is gone or
 * Stop is called. Settings are checked in the setters and in Awake, and the simulation relies on
 * those checks.
 */
#include "engine/render/particle_system.h"

#include "engine/core/field_codec.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/core/random.h"
#include "engine/core/world.h"
#include "engine/render/render_server.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>

namespace pulley {

namespace {

// A frame longer than this many cycles of a very short effect only runs this many.
constexpr int kMaxCyclesPerFrame = 1000;

void Require(bool ok, const std::string& what) {
    if (!ok) {
        throw std::invalid_argument("particle system: " + what);
    }
}

void CheckRange(const FloatRange& range, const char* name) {
    Require(std::isfinite(range.min) && std::isfinite(range.max) && range.min <= range.max,
            std::string(name) + " needs finite bounds with min <= max");
    Require(range.min >= 0.0f, std::string(name) + " must not be negative");
}

void Check(const ParticleMain& main) {
    Require(main.duration > 0.0f && std::isfinite(main.duration), "duration must be positive");
    CheckRange(main.startLifetime, "startLifetime");
    // Speed skips CheckRange because it may be negative, which sends particles against their spawn
    // direction.
    Require(std::isfinite(main.startSpeed.min) && std::isfinite(main.startSpeed.max) &&
                main.startSpeed.min <= main.startSpeed.max,
            "startSpeed needs finite bounds with min <= max");
    CheckRange(main.startSize, "startSize");
    Require(std::isfinite(main.gravityModifier), "gravityModifier must be finite");
    Require(main.maxParticles >= 0, "maxParticles must not be negative");
}

void Check(const ParticleEmission& emission) {
    Require(emission.rateOverTime >= 0.0f && std::isfinite(emission.rateOverTime),
            "rateOverTime must not be negative");
    for (const ParticleBurst& burst : emission.bursts) {
        Require(burst.count >= 0, "a burst count must not be negative");
        Require(burst.time >= 0.0f && std::isfinite(burst.time),
                "a burst time must not be negative");
    }
}

void Check(const ParticleShapeModule& shape) {
    Require(shape.radius >= 0.0f && std::isfinite(shape.radius), "radius must not be negative");
    // The limit stays below 90 because Spawn takes the tangent of the angle, which grows without
    // bound there; NaN fails both comparisons.
    Require(shape.angle >= 0.0f && shape.angle < 90.0f, "the cone angle must be in [0, 90)");
}

} // namespace

void ParticleBurst::Describe(FieldTable<ParticleBurst>& fields) {
    fields.Field("time", &ParticleBurst::time).Field("count", &ParticleBurst::count);
}

void ParticleMain::Describe(FieldTable<ParticleMain>& fields) {
    fields.Field("duration", &ParticleMain::duration)
        .Field("looping", &ParticleMain::looping)
        .Field("playOnAwake", &ParticleMain::playOnAwake)
        .Field("startLifetime", &ParticleMain::startLifetime)
        .Field("startSpeed", &ParticleMain::startSpeed)
        .Field("startSize", &ParticleMain::startSize)
        .Field("startColor", &ParticleMain::startColor)
        .Field("gravityModifier", &ParticleMain::gravityModifier)
        .Field("maxParticles", &ParticleMain::maxParticles);
}

void ParticleEmission::Describe(FieldTable<ParticleEmission>& fields) {
    fields.Field("rateOverTime", &ParticleEmission::rateOverTime)
        .Field("bursts", &ParticleEmission::bursts);
}

void ParticleShapeModule::Describe(FieldTable<ParticleShapeModule>& fields) {
    fields.Field("shape", &ParticleShapeModule::shape)
        .Field("radius", &ParticleShapeModule::radius)
        .Field("angle", &ParticleShapeModule::angle);
}

void ParticleSystem::Describe(FieldTable<ParticleSystem>& fields) {
    fields.Field("_main", &ParticleSystem::_main)
        .Field("_emission", &ParticleSystem::_emission)
        .Field("_shape", &ParticleSystem::_shape)
        .Field("_colorOverLifetime", &ParticleSystem::_colorOverLifetime)
        .Field("_sizeOverLifetime", &ParticleSystem::_sizeOverLifetime)
        .Field("_material", &ParticleSystem::_material);
}

void ParticleSystem::SetMain(ParticleMain main) {
    // Checking before assigning means a throw leaves the old settings in place. A cap lowered
    // below the live count removes nothing; EmitNow just adds none until enough have died.
    Check(main);
    _main = std::move(main);
}

void ParticleSystem::SetEmission(ParticleEmission emission) {
    Check(emission);
    _emission = std::move(emission);
}

void ParticleSystem::SetShape(ParticleShapeModule shape) {
    Check(shape);
    _shape = shape;
}

void ParticleSystem::SetSharedMaterial(std::shared_ptr<const Material> material) {
    _sharedMaterial = std::move(material);
    // Set even for nullptr, so that Awake does not put the authored material back.
    _materialSetByCode = true;
}

void ParticleSystem::Play() {
    if (_emitting) {
        return;
    }
    _playing = true;
    _emitting = true;
    _time = 0.0f;
    _rateCarry = 0.0f;
}

void ParticleSystem::Stop(ParticleStopBehavior behavior) {
    // Simulate keeps ageing and moving the remaining particles whatever these two flags say.
    _playing = false;
    _emitting = false;
    if (behavior == ParticleStopBehavior::StopEmittingAndClear) {
        Clear();
    }
}

void ParticleSystem::Clear() {
    _particles.clear();
}

void ParticleSystem::Emit(int count) {
    if (count < 0) {
        throw std::invalid_argument("particle system '" + Name() +
                                    "': cannot emit a negative number of particles");
    }
    EmitNow(count);
}

void ParticleSystem::EmitNow(int count) {
    for (int i = 0; i < count; ++i) {
        // Particles over the cap are dropped, not queued: with 990 alive and a cap of 1000, a
        // burst of 30 adds 10.
        if (static_cast<int>(_particles.size()) >= _main.maxParticles) {
            return;
        }
        Spawn();
    }
}

void ParticleSystem::Spawn() {
    Random& random = GetRandom();
    Particle particle;
    particle.lifetimeSeconds = _main.startLifetime.Sample(random);
    const float speed = _main.startSpeed.Sample(random);
    particle.startSize = _main.startSize.Sample(random);
    particle.startColor = _main.startColor;

    Vector3 localPosition(0.0f);
    Vector3 localDirection = kVectorForward;
    if (_shape.shape == ParticleShape::Sphere) {
        const Vector3 p = random.InsideUnitSphere();
        localPosition = p * _shape.radius;
        const float length = glm::length(p);
        // A point almost at the centre has no usable direction, and dividing by a zero length
        // would give NaN, so a random one is drawn.
        localDirection = length > 1e-6f ? p / length : random.OnUnitSphere();
    } else {
        const Vector2 d = random.InsideUnitCircle();
        localPosition = Vector3(d * _shape.radius, 0.0f);
        // d has length at most 1, so the rim leaves at the full angle and inner points at less:
        // for 25 degrees the tangent is about 0.466, and halfway out the tilt is about 13 degrees.
        // The radius plays no part, so a radius of 0 still gives a cone.
        const float spread = std::tan(_shape.angle * kDegreesToRadians);
        localDirection = glm::normalize(Vector3(d * spread, 1.0f));
    }
    const Transform& t = GetTransform();
    particle.position = t.TransformPoint(localPosition);
    particle.velocity = t.TransformDirection(localDirection) * speed;
    Refresh(particle);
    _particles.push_back(particle);
}

void ParticleSystem::Refresh(Particle& particle) const {
    // A lifetime of 0 counts as fully aged, which avoids dividing by zero.
    const float normalizedAge = particle.lifetimeSeconds > 0.0f
                                    ? Clamp01(particle.ageSeconds / particle.lifetimeSeconds)
                                    : 1.0f;
    particle.color = particle.startColor * _colorOverLifetime.Evaluate(normalizedAge);
    const float sizeFactor =
        _sizeOverLifetime.Empty() ? 1.0f : _sizeOverLifetime.Evaluate(normalizedAge);
    particle.size = particle.startSize * sizeFactor;
}

void ParticleSystem::RunEmitter(float deltaSeconds) {
    float remaining = deltaSeconds;
    // Each pass covers the rest of one cycle at most. With a looping duration of 5, _time 4.9 and
    // a delta of 0.3, the first pass covers [4.9, 5) and the second [0, 0.2), so a burst at 0
    // fires again. Time left after kMaxCyclesPerFrame passes is discarded.
    for (int cycle = 0; cycle < kMaxCyclesPerFrame && remaining > 0.0f && _emitting; ++cycle) {
        const float left = _main.duration - _time;
        const bool reachesEnd = remaining >= left;
        const float step = reachesEnd ? left : remaining;
        // The exact duration is used at the end of a cycle, as _time + step could round to just
        // below it and miss a late burst.
        const float end = reachesEnd ? _main.duration : _time + step;
        for (const ParticleBurst& burst : _emission.bursts) {
            if (burst.time >= _time && burst.time < end) {
                EmitNow(burst.count);
            }
        }
        // A rate of 10 with steps of 0.016 adds 0.16 a frame; the seventh frame reaches 1.12,
        // emits one and keeps 0.12. The whole part is taken off before EmitNow, so particles lost
        // to the cap are not owed later.
        _rateCarry += _emission.rateOverTime * step;
        const float whole = std::floor(_rateCarry);
        _rateCarry -= whole;
        EmitNow(static_cast<int>(whole));
        remaining -= step;
        _time = end;
        if (reachesEnd) {
            if (_main.looping) {
                _time = 0.0f;
            } else {
                _emitting = false;
            }
        }
    }
}

void ParticleSystem::Simulate(float deltaSeconds, Vector3 gravity) {
    if (_emitting) {
        RunEmitter(deltaSeconds);
    }
    for (Particle& particle : _particles) {
        particle.ageSeconds += deltaSeconds;
    }
    // Ageing comes first, so a new particle with a lifetime of 0.01 is gone within a 0.016 frame,
    // before it moves.
    std::erase_if(_particles, [](const Particle& p) { return p.ageSeconds >= p.lifetimeSeconds; });
    const Vector3 acceleration = gravity * _main.gravityModifier;
    for (Particle& particle : _particles) {
        particle.velocity += acceleration * deltaSeconds;
        particle.position += particle.velocity * deltaSeconds;
        Refresh(particle);
    }
    if (_playing && !_emitting && _particles.empty()) {
        _playing = false;
    }
}

void ParticleSystem::Awake() {
    if (RenderServer* server = GetWorld().FindServer<RenderServer>()) {
        server->Add(*this);
    }
    if (!_materialSetByCode && _material.IsSet()) {
        _sharedMaterial = RenderServer::ResolveMaterial(*this, _material);
    }
    // Authored values go straight into the members through the field table and bypass the setters,
    // so they are checked here.
    Check(_main);
    Check(_emission);
    Check(_shape);
}

void ParticleSystem::OnEnable() {
    if (_main.playOnAwake) {
        Play();
    }
}

void ParticleSystem::OnDisable() {
    // Stop resets _emitting, which lets Play in a later OnEnable start over instead of returning
    // early.
    Stop(ParticleStopBehavior::StopEmittingAndClear);
}

void ParticleSystem::OnDestroy() {
    if (RenderServer* server = GetWorld().FindServer<RenderServer>()) {
        server->Remove(*this);
    }
}

} // namespace pulley
