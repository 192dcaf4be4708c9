// A frame of the engine's core: 1,000 objects each with an updating component and 1,000
// routines waiting on timed waits.
#include "engine/core/object.h"
#include "engine/core/routine.h"
#include "engine/core/routine_scheduler.h"
#include "engine/core/world.h"

#include <benchmark/benchmark.h>

namespace {

class Drifter : public pulley::Behaviour {
protected:
    void Update() override {
        pulley::Transform& t = GetTransform();
        t.SetLocalPosition(t.LocalPosition() + pulley::Vector3(0.0f, GetClock().DeltaTime(), 0.0f));
    }
};

class Waiter : public pulley::Behaviour {
protected:
    void Start() override { StartRoutine(Tick()); }

private:
    pulley::Routine Tick() {
        for (;;) {
            // Each frame steps 1/60 s of game time, so this wait lasts about 60,000 frames; a
            // shorter run measures routines that are waiting, not resuming.
            co_await pulley::WaitForSeconds(1000.0);
            ++_ticks;
        }
    }
    int _ticks = 0;
};

void BM_Frame1000ObjectsAnd1000Routines(benchmark::State& state) {
    pulley::World world;
    for (int i = 0; i < 1000; ++i) {
        pulley::GameObject& object = world.CreateObject("Object");
        object.AddComponent<Drifter>();
        object.AddComponent<Waiter>();
    }
    double time = 0.0;
    world.Step(1.0 / 60.0, time += 1.0 / 60.0); // runs every Start
    for (auto _ : state) {
        // The time is increased before it is passed, so every frame gets a total 1/60 s later than
        // the one before: the untimed step above passes 1/60, the first timed one 2/60.
        world.Step(1.0 / 60.0, time += 1.0 / 60.0);
    }
    state.counters["routines"] = static_cast<double>(world.Routines().RunningCount());
}
BENCHMARK(BM_Frame1000ObjectsAnd1000Routines)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
