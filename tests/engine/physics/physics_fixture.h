// A world with a physics server, stepped at the physics rate, and helpers that build bodies.
#pragma once

#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/capsule_collider.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_server.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/sphere_collider.h"
#include "tests/support/stepper.h"

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace pulley::testing {

/// Counts the OnTriggerEnter calls its object receives, with the other collider's object name.
class TriggerProbe : public Behaviour {
public:
    std::vector<std::string> entered;
    std::function<void(Collider&)> onEnter;

protected:
    void OnTriggerEnter(Collider& other) override {
        entered.push_back(other.Name());
        if (onEnter) {
            onEnter(other);
        }
    }
};

class PhysicsFixture {
public:
    /// One physics step (0.02 s) per frame.
    PhysicsFixture()
        : physics(world.EmplaceServer<PhysicsServer>(world))
        , step(world, 0.02) {}

    GameObject& Object(std::string name, Vector3 position, Transform* parent = nullptr) {
        GameObject& object = world.CreateObject(std::move(name), parent);
        object.GetTransform().SetPosition(position);
        return object;
    }

    /// A static box with its top face at y = 0, 40 m by 40 m.
    GameObject& Floor(int layer = 0) {
        GameObject& floor = Object("Floor", {0.0f, -0.5f, 0.0f});
        floor.SetLayer(layer);
        floor.AddComponent<BoxCollider>().SetSize({40.0f, 1.0f, 40.0f});
        return floor;
    }

    /// A dynamic ball of radius 0.5 m and mass 1 kg.
    GameObject& Ball(std::string name, Vector3 position) {
        GameObject& ball = Object(std::move(name), position);
        ball.AddComponent<Rigidbody>();
        ball.AddComponent<SphereCollider>();
        return ball;
    }

    World world;
    PhysicsServer& physics;
    Stepper step;
};

} // namespace pulley::testing
