/*
 * Holds a rope's anchors and material values and keeps its registration with the physics scene in
 * step with the component's enabled state. The setters only store values; no Bullet object is
 * touched here. Enabling checks every value and both anchors before the scene sees the rope, and
 * leaving removes it and drops its points.
 */
#include "engine/physics/rope.h"

#include "engine/core/field_codec.h"
#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/physics/physics_scene.h"
#include "engine/physics/physics_server.h"

#include <cmath>
#include <stdexcept>
#include <string>

namespace pulley {

Rope::~Rope() {
    Leave();
}

void Rope::Describe(FieldTable<Rope>& fields) {
    fields.Field("start", &Rope::_start)
        .Field("end", &Rope::_end)
        .Field("segments", &Rope::_segments)
        .Field("mass", &Rope::_mass)
        .Field("stiffness", &Rope::_stiffness)
        .Field("length", &Rope::_length)
        .Field("attachStart", &Rope::_attachStart)
        .Field("attachEnd", &Rope::_attachEnd);
}

// Empty references are accepted here; Validate rejects them when the rope is enabled.
void Rope::SetAnchors(Ref<Transform> start, Ref<Transform> end) {
    _start = std::move(start);
    _end = std::move(end);
}

void Rope::SetSegments(int segments) {
    if (segments < 1 || segments > 1000) {
        throw std::invalid_argument("rope segments must be 1..1000, got " +
                                    std::to_string(segments));
    }
    _segments = segments;
}

void Rope::SetMass(float kilograms) {
    if (!std::isfinite(kilograms) || kilograms <= 0.0f) {
        throw std::invalid_argument("rope mass must be above 0 kg");
    }
    _mass = kilograms;
}

void Rope::SetStiffness(float stiffness) {
    if (!std::isfinite(stiffness) || stiffness <= 0.0f || stiffness > 1.0f) {
        throw std::invalid_argument("rope stiffness must be in (0, 1]");
    }
    _stiffness = stiffness;
}

void Rope::SetLength(float metres) {
    // Zero is allowed, unlike for mass and stiffness.
    if (!std::isfinite(metres) || metres < 0.0f) {
        throw std::invalid_argument("rope length must be finite and not negative");
    }
    _length = metres;
}

bool Rope::IsAttached(RopeEnd end) const {
    return end == RopeEnd::Start ? _attachStart : _attachEnd;
}

// The conditional yields the chosen member itself, so the assignment writes that flag and leaves
// the other end alone.
void Rope::SetAttached(RopeEnd end, bool attached) {
    (end == RopeEnd::Start ? _attachStart : _attachEnd) = attached;
}

// Repeats the setters' limits because described fields reach the members without passing through
// them. The checks stop at the first failure, so only one problem is reported at a time.
void Rope::Validate() const {
    if (_segments < 1 || _segments > 1000) {
        throw std::invalid_argument("Rope on '" + Name() + "': segments must be 1..1000, got " +
                                    std::to_string(_segments));
    }
    if (!std::isfinite(_mass) || _mass <= 0.0f) {
        throw std::invalid_argument("Rope on '" + Name() + "': mass must be above 0 kg");
    }
    if (!std::isfinite(_stiffness) || _stiffness <= 0.0f || _stiffness > 1.0f) {
        throw std::invalid_argument("Rope on '" + Name() + "': stiffness must be in (0, 1]");
    }
    if (!std::isfinite(_length) || _length < 0.0f) {
        throw std::invalid_argument("Rope on '" + Name() +
                                    "': length must be finite and not negative");
    }
    if (!_start || !_end) {
        throw std::invalid_argument("Rope on '" + Name() + "' needs both anchors");
    }
}

void Rope::OnEnable() {
    PhysicsServer* server = GetWorld().FindServer<PhysicsServer>();
    if (server == nullptr) {
        return;
    }
    Validate();
    server->GetScene().Add(*this);
    // Recorded after Add, so that if Validate or Add throws, Leave has nothing to remove.
    _server = server;
}

void Rope::OnDisable() {
    Leave();
}

void Rope::Leave() {
    if (_server != nullptr) {
        _server->GetScene().Remove(*this);
        _server = nullptr;
    }
    // Outside the server check, so the points are emptied even when the rope is not in a scene.
    _points.clear();
}

} // namespace pulley
