// BoxCollider: an oriented box around the collider's centre.
#pragma once

#include "engine/physics/collider.h"

namespace pulley {

class BoxCollider final : public Collider {
public:
    /// Authored fields: those of Collider, and "size" ([x, y, z] local metres, default 1 each).
    static void Describe(FieldTable<BoxCollider>& fields);

    /// Full edge lengths in local metres (scaled with the object). Throws std::invalid_argument
    /// for a negative or non-finite edge.
    Vector3 Size() const { return _size; }
    void SetSize(Vector3 localSize);

    ColliderShape ScaledShape(Vector3 worldScale) const override;

protected:
    void Validate() const override;

private:
    Vector3 _size{1.0f};
};

} // namespace pulley
