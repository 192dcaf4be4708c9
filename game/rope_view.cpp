/*
 * Stretches this object between the two ends of a rope, once in Awake and again on each Update.
 * Both go through Refresh, which takes the ends from the rope's points or, with fewer than two,
 * from its anchors. Without a rope, or with an anchor lacking, the transform keeps its last
 * values.
 */
#include "game/rope_view.h"

#include "engine/core/transform.h"
#include "engine/physics/rope.h"

#include <glm/geometric.hpp>
#include <glm/gtc/constants.hpp>
#include <glm/gtc/quaternion.hpp>

#include <cmath>

void RopeView::Describe(pulley::FieldTable<RopeView>& fields) {
    fields.Field("_rope", &RopeView::_rope).Field("_width", &RopeView::_width);
}

void RopeView::Awake() {
    Refresh();
}

void RopeView::Update() {
    Refresh();
}

void RopeView::Refresh() {
    const pulley::Rope* rope = _rope.Get();
    if (rope == nullptr) {
        return;
    }
    pulley::Vector3 start;
    pulley::Vector3 end;
    const auto points = rope->Points();
    if (points.size() >= 2) {
        start = points.front();
        end = points.back();
    } else {
        const pulley::Transform* a = rope->StartAnchor().Get();
        const pulley::Transform* b = rope->EndAnchor().Get();
        if (a == nullptr || b == nullptr) {
            return;
        }
        start = a->Position();
        end = b->Position();
    }
    const pulley::Vector3 span = end - start;
    const float length = glm::length(span);
    pulley::Transform& transform = GetTransform();
    pulley::Quaternion rotation = pulley::kQuaternionIdentity;
    // Ends that coincide give no direction to divide out, so the rotation stays identity.
    if (length > 1e-5f) {
        // The shortest turn taking +Y onto the rope's direction.
        const pulley::Vector3 direction = span / length;
        const float cosine = glm::clamp(glm::dot(pulley::kVectorUp, direction), -1.0f, 1.0f);
        const pulley::Vector3 axis = glm::cross(pulley::kVectorUp, direction);
        // Along Y the cross product vanishes and cannot be normalised: straight up needs no turn,
        // straight down takes a half turn.
        if (glm::length(axis) > 1e-6f) {
            rotation = glm::angleAxis(std::acos(cosine), glm::normalize(axis));
        } else if (cosine < 0.0f) {
            rotation = glm::angleAxis(glm::pi<float>(), pulley::kVectorRight);
        }
    }
    transform.SetPositionAndRotation((start + end) * 0.5f, rotation);
    // The cylinder is 2 high, so ends 3 apart need a Y scale of 1.5.
    transform.SetLocalScale({_width, length * 0.5f, _width});
}
