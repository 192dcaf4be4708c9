// LookAtConstraint: turns its object so that +Z aims at a target transform.
//
// Applied once per frame in the Animation phase (after Update, routines and tweens, so it sees
// where game code and tweens put things; after animators registered before the PhysicsServer).
// The aimed rotation is LookRotation(target - position, up) followed by the rotation offset;
// `weight` blends from the rest rotation (0) to the aimed one (1). Switched off (disabled), it
// leaves the rotation as it is.
#pragma once

#include "engine/core/component.h"
#include "engine/core/field_table_fwd.h"
#include "engine/core/ref.h"
#include "engine/core/types.h"

namespace pulley {

class PhysicsServer;

class LookAtConstraint final : public Behaviour {
public:
    ~LookAtConstraint() override;

    /// Authored fields: "target" (transform), "up" (world up, default [0, 1, 0]), "weight" (0..1,
    /// default 1), "rotationOffset" (Euler degrees applied after aiming, default none) and
    /// "rotationAtRest" (local Euler degrees at weight 0, default none).
    static void Describe(FieldTable<LookAtConstraint>& fields);

    Ref<Transform> Target() const { return _target; }
    void SetTarget(Ref<Transform> target) { _target = std::move(target); }
    /// World up the aim keeps +Y close to. Default +Y.
    Vector3 Up() const { return _up; }
    void SetUp(Vector3 worldUp) { _up = worldUp; }
    /// 0..1. Throws std::invalid_argument outside.
    float Weight() const { return _weight; }
    void SetWeight(float weight);
    /// Euler degrees (see engine/core/math.h) applied after aiming.
    Vector3 RotationOffset() const { return _rotationOffset; }
    void SetRotationOffset(Vector3 degrees) { _rotationOffset = degrees; }
    /// Local Euler degrees the object has at weight 0.
    Vector3 RotationAtRest() const { return _rotationAtRest; }
    void SetRotationAtRest(Vector3 localDegrees) { _rotationAtRest = localDegrees; }

    /// Aims now. Does nothing without a live target or when the target sits on the object.
    void Apply();

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    void Leave();

    Ref<Transform> _target;
    Vector3 _up{0.0f, 1.0f, 0.0f};
    float _weight = 1.0f;
    Vector3 _rotationOffset{0.0f};
    Vector3 _rotationAtRest{0.0f};
    PhysicsServer* _server = nullptr;
};

} // namespace pulley
