// SphereCollider: a ball around the collider's centre.
#pragma once

#include "engine/physics/collider.h"

namespace pulley {

class SphereCollider final : public Collider {
public:
    /// Authored fields: those of Collider, and "radius" (local metres, default 0.5).
    static void Describe(FieldTable<SphereCollider>& fields);

    /// Local metres; the largest axis of the world scale scales it. Throws std::invalid_argument
    /// for a negative or non-finite radius.
    float Radius() const { return _radius; }
    void SetRadius(float localRadius);

    ColliderShape ScaledShape(Vector3 worldScale) const override;

protected:
    void Validate() const override;

private:
    float _radius = 0.5f;
};

} // namespace pulley
