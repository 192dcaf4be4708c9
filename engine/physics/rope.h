// Rope: a simulated rope (a chain of mass points joined by stretchy links) between two anchors.
//
// While an end is attached it is pinned to its anchor transform and follows it every step;
// detached, it hangs free. A rope attached at both ends sags under gravity between them; with both
// ends detached it falls. Its shape is read with Points() for drawing. The rope collides with
// bodies and static colliders on the layers its object's layer collides with, never with triggers.
//
// The anchors, segments, mass, stiffness and length are read when the rope is switched on (its
// simulation is built at the next physics step); switching it off removes the simulation.
#pragma once

#include "engine/core/component.h"
#include "engine/core/field_table_fwd.h"
#include "engine/core/ref.h"
#include "engine/core/types.h"

#include <array>
#include <span>
#include <string_view>
#include <vector>

namespace pulley {

class PhysicsServer;

namespace physics_detail {
class Scene;
struct RopeRecord;
} // namespace physics_detail

enum class RopeEnd { Start, End };

constexpr std::array<std::string_view, 2> EnumNames(RopeEnd) {
    return {"Start", "End"};
}

class Rope final : public Behaviour {
public:
    ~Rope() override;

    /// Authored fields: "start" and "end" (anchor transforms), "segments" (links, default 10),
    /// "mass" (kg for the whole rope, default 1), "stiffness" (0..1 of the links' resistance to
    /// stretch per solver pass, default 1), "length" (rest length in metres; 0, the default, takes
    /// the anchors' distance when the rope is built), "attachStart" and "attachEnd" (default true).
    static void Describe(FieldTable<Rope>& fields);

    Ref<Transform> StartAnchor() const { return _start; }
    Ref<Transform> EndAnchor() const { return _end; }
    /// Read when the rope is built; changing them later has no effect until it is switched off
    /// and on.
    void SetAnchors(Ref<Transform> start, Ref<Transform> end);

    /// Like the anchors, these are read when the rope is built. Each setter throws
    /// std::invalid_argument for a value outside its range: segments 1..1000, mass above 0 kg,
    /// stiffness in (0, 1], length finite and not negative (0: the anchors' distance).
    int Segments() const { return _segments; }
    void SetSegments(int segments);
    float Mass() const { return _mass; }
    void SetMass(float kilograms);
    float Stiffness() const { return _stiffness; }
    void SetStiffness(float stiffness);
    float Length() const { return _length; }
    void SetLength(float metres);

    /// Whether the end is pinned to its anchor. An end whose anchor is gone hangs free.
    bool IsAttached(RopeEnd end) const;
    /// Pins (true) or releases (false) one end; applies at the next step.
    void SetAttached(RopeEnd end, bool attached);

    /// World positions of the rope's Segments() + 1 points, start to end, as of the last step;
    /// empty until the simulation is built at the first step after the rope is switched on.
    std::span<const Vector3> Points() const { return _points; }

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    friend class physics_detail::Scene;

    void Validate() const;
    void Leave();

    Ref<Transform> _start;
    Ref<Transform> _end;
    int _segments = 10;
    float _mass = 1.0f;
    float _stiffness = 1.0f;
    float _length = 0.0f;
    bool _attachStart = true;
    bool _attachEnd = true;
    std::vector<Vector3> _points;
    PhysicsServer* _server = nullptr;
    physics_detail::RopeRecord* _record = nullptr;
};

} // namespace pulley
