/*
 * Derives world placement from local placement by walking up the parent chain, and edits that
 * chain. World values are not cached: a getter recurses to the root when called, and a world
 * setter converts its argument into the parent's space and stores the local result. At each level
 * a point is scaled, rotated, then moved, and the inverse undoes these steps in reverse. SetParent
 * keeps _parent and the parent's _children in step, then has the World recompute activation, which
 * can run component hooks before the call returns.
 */
#include "engine/core/transform.h"

#include "engine/core/log.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/core/world.h"

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <stdexcept>

namespace pulley {

void Transform::SetLocalRotation(Quaternion rotation) {
    // Normalised because the stored value is used as a pure rotation; another length would distort
    // points turned by it.
    _localRotation = glm::normalize(rotation);
}

Vector3 Transform::LocalEulerAngles() const {
    return pulley::EulerAngles(_localRotation);
}

void Transform::SetLocalEulerAngles(Vector3 degrees) {
    _localRotation = Euler(degrees);
}

Vector3 Transform::Position() const {
    return _parent != nullptr ? _parent->TransformPoint(_localPosition) : _localPosition;
}

void Transform::SetPosition(Vector3 worldPosition) {
    _localPosition =
        _parent != nullptr ? _parent->InverseTransformPoint(worldPosition) : worldPosition;
}

Quaternion Transform::Rotation() const {
    return _parent != nullptr ? _parent->Rotation() * _localRotation : _localRotation;
}

void Transform::SetRotation(Quaternion worldRotation) {
    worldRotation = glm::normalize(worldRotation);
    // World rotation is parent * local, so local is inverse(parent) * world. Normalising again
    // stops rounding errors from building up over repeated calls.
    _localRotation = _parent != nullptr
                         ? glm::normalize(glm::inverse(_parent->Rotation()) * worldRotation)
                         : worldRotation;
}

Vector3 Transform::EulerAngles() const {
    return pulley::EulerAngles(Rotation());
}

void Transform::SetEulerAngles(Vector3 worldDegrees) {
    SetRotation(Euler(worldDegrees));
}

Vector3 Transform::LossyScale() const {
    // Multiplied axis by axis: a local scale of (3, 1, 1) under a parent of (2, 1, 1) gives (6, 1,
    // 1). Rotations between levels are ignored.
    return _parent != nullptr ? _parent->LossyScale() * _localScale : _localScale;
}

void Transform::SetPositionAndRotation(Vector3 worldPosition, Quaternion worldRotation) {
    SetPosition(worldPosition);
    SetRotation(worldRotation);
}

Vector3 Transform::Forward() const {
    return Rotation() * kVectorForward;
}
Vector3 Transform::Right() const {
    return Rotation() * kVectorRight;
}
Vector3 Transform::Up() const {
    return Rotation() * kVectorUp;
}

glm::mat4 Transform::LocalToWorldMatrix() const {
    // Read right to left: scale, rotation, translation, the same order as TransformPoint, so both
    // map a point alike.
    glm::mat4 local = glm::translate(glm::mat4(1.0f), _localPosition) *
                      glm::mat4_cast(_localRotation) * glm::scale(glm::mat4(1.0f), _localScale);
    return _parent != nullptr ? _parent->LocalToWorldMatrix() * local : local;
}

glm::mat4 Transform::WorldToLocalMatrix() const {
    return glm::inverse(LocalToWorldMatrix());
}

Vector3 Transform::TransformPoint(Vector3 localPoint) const {
    // With position (1, 0, 0), no rotation and scale 2, the local point (3, 0, 0) becomes 1 + 2 *
    // 3 = 7 on x; the parent then applies its own placement to that.
    Vector3 inParent = _localPosition + _localRotation * (_localScale * localPoint);
    return _parent != nullptr ? _parent->TransformPoint(inParent) : inParent;
}

Vector3 Transform::InverseTransformPoint(Vector3 worldPoint) const {
    // The ancestors are undone first, outermost to nearest, and this level last. In the example of
    // TransformPoint, 7 goes back to (7 - 1) / 2 = 3.
    Vector3 inParent = _parent != nullptr ? _parent->InverseTransformPoint(worldPoint) : worldPoint;
    Vector3 unrotated = glm::inverse(_localRotation) * (inParent - _localPosition);
    // A zero scale axis cannot be inverted; keep that coordinate at 0 instead of infinity.
    auto safeDivide = [](float v, float s) { return s != 0.0f ? v / s : 0.0f; };
    return {safeDivide(unrotated.x, _localScale.x), safeDivide(unrotated.y, _localScale.y),
            safeDivide(unrotated.z, _localScale.z)};
}

Vector3 Transform::TransformDirection(Vector3 localDirection) const {
    return Rotation() * localDirection;
}

Vector3 Transform::InverseTransformDirection(Vector3 worldDirection) const {
    return glm::inverse(Rotation()) * worldDirection;
}

void Transform::LookAt(Vector3 worldTarget, Vector3 worldUp) {
    Vector3 forward = worldTarget - Position();
    // The squared length is compared, so a target nearer than about 1e-6 units gives no usable
    // direction and leaves the rotation as it is.
    if (glm::dot(forward, forward) < 1e-12f) {
        return;
    }
    SetRotation(LookRotation(forward, worldUp));
}

void Transform::SetParent(Transform* parent, bool keepWorldPlacement) {
    if (parent == _parent) {
        return;
    }
    // A removal batch is closed: its members are freed together, so none may gain a parent
    // outside it, nor a live object a parent inside it (it would point at a freed Transform).
    if (GetGameObject()._removing) {
        Log::Error("'" + Name() + "' is being removed: it takes no new parent");
        return;
    }
    if (parent != nullptr && parent->GetGameObject()._removing) {
        Log::Error("'" + parent->Name() + "' is being removed: '" + Name() +
                   "' cannot become its child");
        return;
    }
    if (parent != nullptr) {
        // A cycle would make the walks up the parent chain, such as Position and Root, run without
        // end.
        if (parent == this || parent->IsChildOf(*this)) {
            throw std::invalid_argument("cannot parent '" + Name() +
                                        "' to itself or to one of its children");
        }
        if (&parent->GetWorld() != &GetWorld()) {
            throw std::invalid_argument("cannot parent '" + Name() +
                                        "' to an object of another world");
        }
    }
    // Taken before the links change, since world values are computed from the current parent
    // chain.
    const Vector3 worldPosition = Position();
    const Quaternion worldRotation = Rotation();
    const Vector3 worldScale = LossyScale();

    if (_parent != nullptr) {
        std::erase(_parent->_children, this);
    }
    _parent = parent;
    if (_parent != nullptr) {
        // Appended, so a newly parented transform becomes the last sibling.
        _parent->_children.push_back(this);
    }

    // The setters convert through the new parent, so they must run after the relinking. Scale is
    // divided by the parent's: a world scale of 6 under a parent scale of 2 becomes 3 locally. On
    // an axis where the parent's scale is 0 the world value is stored unchanged.
    if (keepWorldPlacement) {
        SetPosition(worldPosition);
        SetRotation(worldRotation);
        Vector3 parentScale = _parent != nullptr ? _parent->LossyScale() : Vector3(1.0f);
        auto safeDivide = [](float v, float s) { return s != 0.0f ? v / s : v; };
        _localScale = {safeDivide(worldScale.x, parentScale.x),
                       safeDivide(worldScale.y, parentScale.y),
                       safeDivide(worldScale.z, parentScale.z)};
    }
    // Activity depends on the ancestors: moving under an inactive parent switches this subtree
    // off, and moving out of one can switch it on.
    GetWorld().RefreshActivation(GetGameObject());
}

Transform& Transform::GetChild(std::size_t index) const {
    if (index >= _children.size()) {
        throw std::out_of_range("child index " + std::to_string(index) + " out of range for '" +
                                Name() + "'");
    }
    return *_children[index];
}

std::size_t Transform::SiblingIndex() const {
    if (_parent == nullptr) {
        return 0;
    }
    auto it = std::find(_parent->_children.begin(), _parent->_children.end(), this);
    return static_cast<std::size_t>(it - _parent->_children.begin());
}

void Transform::SetSiblingIndex(std::size_t index) {
    if (_parent == nullptr) {
        return;
    }
    auto& siblings = _parent->_children;
    // Removed before clamping, so the index counts positions among the other siblings. Moving A to
    // 1 in [A, B, C] gives [B, A, C], and an index past the end puts it last.
    std::erase(siblings, this);
    index = std::min(index, siblings.size());
    siblings.insert(siblings.begin() + static_cast<std::ptrdiff_t>(index), this);
}

// Consumes the path one name at a time, so "../Door" steps to the parent and then to its child
// Door. Empty names and "." are skipped, which makes an empty path return this transform. There is
// no backtracking: if the first child named Cabin lacks a Door, "Cabin/Door" gives nullptr even
// when a second Cabin has one.
Transform* Transform::Find(std::string_view path) const {
    const Transform* current = this;
    while (!path.empty()) {
        const std::size_t slash = path.find('/');
        const std::string_view name = path.substr(0, slash);
        path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
        if (name.empty() || name == ".") {
            continue;
        }
        if (name == "..") {
            // Climbing above the root ends the search with nullptr.
            current = current->_parent;
            if (current == nullptr) {
                return nullptr;
            }
            continue;
        }
        auto it = std::find_if(current->_children.begin(), current->_children.end(),
                               [&](const Transform* c) { return c->Name() == name; });
        if (it == current->_children.end()) {
            return nullptr;
        }
        current = *it;
    }
    return const_cast<Transform*>(current);
}

bool Transform::IsChildOf(const Transform& ancestor) const {
    for (const Transform* t = this; t != nullptr; t = t->_parent) {
        if (t == &ancestor) {
            return true;
        }
    }
    return false;
}

Transform& Transform::Root() {
    Transform* t = this;
    while (t->_parent != nullptr) {
        t = t->_parent;
    }
    return *t;
}

} // namespace pulley
