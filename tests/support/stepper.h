// Steps a world with a fixed delta, as the headless backend does, for scenario tests.
#pragma once

#include "engine/core/world.h"

namespace pulley::testing {

class Stepper {
public:
    explicit Stepper(World& world, double deltaSeconds = 0.1)
        : _world(world)
        , _delta(deltaSeconds) {}

    void Frame() {
        _realtime += _delta;
        _world.Step(_delta, _realtime);
    }
    void Frames(int count) {
        for (int i = 0; i < count; ++i) {
            Frame();
        }
    }
    /// Runs frames with a different unscaled delta (real time advances by it too).
    void Frame(double deltaSeconds) {
        _realtime += deltaSeconds;
        _world.Step(deltaSeconds, _realtime);
    }

private:
    World& _world;
    double _delta;
    double _realtime = 0.0;
};

} // namespace pulley::testing
