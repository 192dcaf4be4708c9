// One 0.02 s physics step of a crowd: N capsules (radius 0.25 m, 1 m tall, 1 kg, upright) packed
// touching, ten abreast, in a column on a floor behind a barrier, every one pushed toward the
// barrier before each step, with three kinematic trigger volumes (the lifts) in front of it.
// The physics server's solver settings; bodies never sleep.
#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/capsule_collider.h"
#include "engine/physics/physics_server.h"
#include "engine/physics/rigidbody.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

using namespace pulley;

constexpr int kAbreast = 10;
constexpr float kRadius = 0.25f;
constexpr float kStepSeconds = 0.02f;
constexpr Vector3 kPush{0.0f, 0.0f, 2.0f}; // newtons, toward the barrier

GameObject& StaticBox(World& world, const char* name, Vector3 position, Vector3 size) {
    GameObject& object = world.CreateObject(name);
    object.GetTransform().SetPosition(position);
    object.AddComponent<BoxCollider>().SetSize(size);
    return object;
}

void BM_Crowd(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    const int rows = (count + kAbreast - 1) / kAbreast;
    const float depth = static_cast<float>(rows) * 2.0f * kRadius;

    World world;
    PhysicsServer& physics = world.EmplaceServer<PhysicsServer>(world);
    StaticBox(world, "Floor", {0.0f, -0.5f, -depth * 0.5f}, {20.0f, 1.0f, depth + 20.0f});
    StaticBox(world, "Barrier", {0.0f, 0.5f, 0.25f}, {20.0f, 1.0f, 0.5f});
    for (int lift = 0; lift < 3; ++lift) {
        GameObject& volume = world.CreateObject("Lift");
        volume.GetTransform().SetPosition({-4.0f + 4.0f * static_cast<float>(lift), 2.0f, 3.0f});
        volume.AddComponent<Rigidbody>().SetKinematic(true);
        BoxCollider& box = volume.AddComponent<BoxCollider>();
        box.SetSize({2.0f, 2.0f, 2.0f});
        box.SetTrigger(true);
    }

    std::vector<Rigidbody*> crowd;
    crowd.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        const int column = i % kAbreast;
        const int row = i / kAbreast;
        GameObject& character = world.CreateObject("Char");
        character.GetTransform().SetPosition(
            {(static_cast<float>(column) - 0.5f * (kAbreast - 1)) * 2.0f * kRadius, 0.5f,
             -kRadius - static_cast<float>(row) * 2.0f * kRadius});
        Rigidbody& body = character.AddComponent<Rigidbody>();
        body.SetConstraints(RigidbodyConstraints::FreezeRotationX |
                            RigidbodyConstraints::FreezeRotationZ);
        CapsuleCollider& capsule = character.AddComponent<CapsuleCollider>();
        capsule.SetRadius(kRadius);
        capsule.SetHeight(1.0f);
        crowd.push_back(&body);
    }

    auto push = [&crowd] {
        for (Rigidbody* body : crowd) {
            body->AddForce(kPush);
        }
    };
    // Settle into contact with the floor, the barrier and each other first.
    for (int i = 0; i < 50; ++i) {
        push();
        physics.Simulate(kStepSeconds);
    }
    for (auto _ : state) {
        push();
        physics.Simulate(kStepSeconds);
    }
    state.counters["capsules"] = static_cast<double>(count);
    state.SetComplexityN(count);
}

BENCHMARK(BM_Crowd)
    ->Arg(100)
    ->Arg(300)
    ->Arg(1000)
    ->Arg(3000)
    ->Arg(6000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oNLogN);

} // namespace

BENCHMARK_MAIN();
