// Transform: an object's placement (local to its parent) and its place in the hierarchy.
//
// World placement is derived from the parent chain on demand. Rotations are quaternions; Euler
// angles are degrees, applied about Z, then X, then Y.
#pragma once

#include "engine/core/component.h"
#include "engine/core/types.h"

#include <glm/mat4x4.hpp>

#include <span>
#include <string_view>
#include <vector>

namespace pulley {

class Transform final : public Component {
public:
    Vector3 LocalPosition() const { return _localPosition; }
    void SetLocalPosition(Vector3 position) { _localPosition = position; }
    Quaternion LocalRotation() const { return _localRotation; }
    void SetLocalRotation(Quaternion rotation);
    Vector3 LocalEulerAngles() const;
    void SetLocalEulerAngles(Vector3 degrees);
    Vector3 LocalScale() const { return _localScale; }
    void SetLocalScale(Vector3 scale) { _localScale = scale; }

    Vector3 Position() const;
    void SetPosition(Vector3 worldPosition);
    Quaternion Rotation() const;
    void SetRotation(Quaternion worldRotation);
    Vector3 EulerAngles() const;
    void SetEulerAngles(Vector3 worldDegrees);
    /// World scale as the product of the local scales up the chain (exact without skew).
    Vector3 LossyScale() const;
    /// Sets position and rotation in world space in one call.
    void SetPositionAndRotation(Vector3 worldPosition, Quaternion worldRotation);

    Vector3 Forward() const;
    Vector3 Right() const;
    Vector3 Up() const;

    glm::mat4 LocalToWorldMatrix() const;
    glm::mat4 WorldToLocalMatrix() const;
    Vector3 TransformPoint(Vector3 localPoint) const;
    Vector3 InverseTransformPoint(Vector3 worldPoint) const;
    /// Rotation only (no scale).
    Vector3 TransformDirection(Vector3 localDirection) const;
    Vector3 InverseTransformDirection(Vector3 worldDirection) const;

    /// Moves by a world-space offset.
    void Translate(Vector3 worldOffset) { SetPosition(Position() + worldOffset); }
    /// Turns so that +Z points at the target (world space), +Y as close to worldUp as possible.
    void LookAt(Vector3 worldTarget, Vector3 worldUp = kVectorUp);

    Transform* Parent() const { return _parent; }
    /// Re-parents (nullptr: to the root). With keepWorldPlacement the world position, rotation and
    /// (as far as it can be expressed) scale are kept; otherwise the local values are. Throws
    /// std::invalid_argument when the new parent is this transform or one of its children, or
    /// belongs to another world. Refused with an error log, changing nothing, while this object
    /// or the new parent is inside its removal batch.
    void SetParent(Transform* parent, bool keepWorldPlacement = true);
    std::span<Transform* const> Children() const { return _children; }
    std::size_t ChildCount() const { return _children.size(); }
    Transform& GetChild(std::size_t index) const;
    /// Index among the parent's children (or among nothing: 0 at the root).
    std::size_t SiblingIndex() const;
    void SetSiblingIndex(std::size_t index);
    /// A descendant by a relative path of names ("Cabin/DoorLeft"); the first match at each level.
    Transform* Find(std::string_view path) const;
    /// True for the ancestor itself too.
    bool IsChildOf(const Transform& ancestor) const;
    /// The topmost transform of this hierarchy.
    Transform& Root();

private:
    friend class World;
    friend class GameObject;

    Vector3 _localPosition{0.0f};
    Quaternion _localRotation = kQuaternionIdentity;
    Vector3 _localScale{1.0f};
    Transform* _parent = nullptr;
    std::vector<Transform*> _children;
};

} // namespace pulley
