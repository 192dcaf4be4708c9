// DynamicsWorld: contacts solved in one group, triggers left out, joints the usual way.
#include "engine/physics/dynamics_world.h"

#include <BulletSoftBody/btSoftBodyRigidBodyCollisionConfiguration.h>
#include <btBulletDynamicsCommon.h>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace pulley {
namespace {

using physics_detail::DynamicsWorld;

constexpr float kStep = 1.0f / 60.0f;
constexpr float kGravity = -10.0f;

// A world with gravity of 10 m/s^2 down and a static floor whose top is at y = 0.
class World {
public:
    World()
        : _dispatcher(&_configuration)
        , _world(&_dispatcher, &_broadphase, &_solver, &_configuration) {
        _world.setGravity(btVector3(0.0f, kGravity, 0.0f));
        Add(_floorShape, {0.0f, -0.5f, 0.0f}, 0.0f);
    }
    ~World() {
        for (int i = _world.getNumConstraints() - 1; i >= 0; --i) {
            _world.removeConstraint(_world.getConstraint(i));
        }
        for (auto& body : _bodies) {
            _world.removeRigidBody(body.get());
        }
    }

    btRigidBody& Add(btCollisionShape& shape, btVector3 at, float mass, bool trigger = false) {
        btVector3 inertia(0.0f, 0.0f, 0.0f);
        if (mass > 0.0f) {
            shape.calculateLocalInertia(mass, inertia);
        }
        btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, &shape, inertia);
        info.m_startWorldTransform.setOrigin(at);
        auto body = std::make_unique<btRigidBody>(info);
        if (trigger) {
            body->setCollisionFlags(body->getCollisionFlags() |
                                    btCollisionObject::CF_NO_CONTACT_RESPONSE);
        }
        body->setActivationState(DISABLE_DEACTIVATION);
        _world.addRigidBody(body.get());
        _bodies.push_back(std::move(body));
        return *_bodies.back();
    }
    void Join(btTypedConstraint& constraint) { _world.addConstraint(&constraint); }
    void Steps(int count) {
        for (int i = 0; i < count; ++i) {
            _world.stepSimulation(kStep, 0, kStep);
        }
    }

    btBoxShape box{btVector3(0.5f, 0.5f, 0.5f)};
    btSphereShape ball{0.5f};

private:
    btBoxShape _floorShape{btVector3(20.0f, 0.5f, 20.0f)};
    btSoftBodyRigidBodyCollisionConfiguration _configuration;
    btCollisionDispatcher _dispatcher;
    btDbvtBroadphase _broadphase;
    btSequentialImpulseConstraintSolver _solver;
    DynamicsWorld _world;
    std::vector<std::unique_ptr<btRigidBody>> _bodies;
};

TEST(DynamicsWorld, StacksComeToRestOnTheFloor) {
    World world;
    // Three 1 m boxes dropped from just above each other, and a ball beside them.
    btRigidBody* boxes[3];
    for (int i = 0; i < 3; ++i) {
        boxes[i] = &world.Add(world.box, {0.0f, 0.55f + 1.05f * static_cast<float>(i), 0.0f}, 1.0f);
    }
    btRigidBody& ball = world.Add(world.ball, {3.0f, 2.0f, 0.0f}, 1.0f);
    world.Steps(180);
    // Resting, each box's centre is half a metre above the one below's top.
    for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(boxes[i]->getWorldTransform().getOrigin().y(), 0.5f + static_cast<float>(i),
                    0.02f);
        EXPECT_NEAR(boxes[i]->getLinearVelocity().length(), 0.0f, 0.02f);
    }
    EXPECT_NEAR(ball.getWorldTransform().getOrigin().y(), 0.5f, 0.01f);
}

TEST(DynamicsWorld, ATriggerDoesNotPush) {
    World world;
    // A ball falls through a large trigger box from above it. Unhindered, after n steps its
    // velocity is n times the step's gravity (Bullet adds g dt each step).
    world.Add(world.box, {0.0f, 5.0f, 0.0f}, 0.0f, true);
    btRigidBody& ball = world.Add(world.ball, {0.0f, 6.0f, 0.0f}, 1.0f);
    world.Steps(30);
    EXPECT_NEAR(ball.getLinearVelocity().y(), 30.0f * kStep * kGravity, 1e-3f);
}

TEST(DynamicsWorld, AJointHoldsAsInBulletsOwnWorld) {
    World world;
    // A ball hung 1 m under a fixed point by a point-to-point joint, pushed sideways: it swings
    // and stays 1 m from the point; free, it would fall 5 m in the second.
    btRigidBody& ball = world.Add(world.ball, {0.0f, 9.0f, 0.0f}, 1.0f);
    ball.setLinearVelocity(btVector3(2.0f, 0.0f, 0.0f));
    btPoint2PointConstraint joint(ball, btVector3(0.0f, 1.0f, 0.0f));
    world.Join(joint);
    world.Steps(60);
    const btVector3 pivot(0.0f, 10.0f, 0.0f);
    EXPECT_NEAR((ball.getWorldTransform().getOrigin() - pivot).length(), 1.0f, 0.02f);
}

} // namespace
} // namespace pulley
