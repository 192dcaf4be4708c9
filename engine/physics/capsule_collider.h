// CapsuleCollider: a cylinder with hemispherical ends, standing along one local axis.
#pragma once

#include "engine/physics/collider.h"

namespace pulley {

class CapsuleCollider final : public Collider {
public:
    /// Authored fields: those of Collider, "radius" (local metres, default 0.5), "height" (total
    /// height including both ends, local metres, default 2) and "direction" (0 X, 1 Y, 2 Z,
    /// default 1).
    static void Describe(FieldTable<CapsuleCollider>& fields);

    /// Local metres; the larger of the two world-scale axes across the capsule scales it. Throws
    /// std::invalid_argument for a negative or non-finite radius.
    float Radius() const { return _radius; }
    void SetRadius(float localRadius);
    /// Total height, end to end, local metres; a height below two radii makes a ball. Throws
    /// std::invalid_argument for a negative or non-finite height.
    float Height() const { return _height; }
    void SetHeight(float localHeight);
    /// The local axis it stands along: 0 X, 1 Y, 2 Z. Throws std::invalid_argument otherwise.
    int Direction() const { return _direction; }
    void SetDirection(int axis);

    ColliderShape ScaledShape(Vector3 worldScale) const override;

protected:
    void Validate() const override;

private:
    float _radius = 0.5f;
    float _height = 2.0f;
    int _direction = 1;
};

} // namespace pulley
