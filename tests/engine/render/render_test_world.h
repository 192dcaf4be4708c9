// A seeded world with a render server, stepped at 1/8 s (binary-exact, so ages and blend times
// computed by hand compare exactly).
#pragma once

#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/render/render_server.h"
#include "tests/support/stepper.h"

#include <cstdint>
#include <string>

namespace pulley::testing {

inline constexpr double kFrameSeconds = 0.125;

class RenderTestWorld {
public:
    explicit RenderTestWorld(std::uint32_t seed = 1)
        : _world(WorldSettings{seed})
        , _render(_world.EmplaceServer<RenderServer>(_world))
        , _step(_world, kFrameSeconds) {}

    World& GetWorld() { return _world; }
    RenderServer& Render() { return _render; }
    void Frame() { _step.Frame(); }
    void Frames(int count) { _step.Frames(count); }

    GameObject& Object(std::string name, Vector3 position = Vector3(0.0f)) {
        GameObject& object = _world.CreateObject(std::move(name));
        object.GetTransform().SetPosition(position);
        return object;
    }

private:
    World _world;
    RenderServer& _render;
    Stepper _step;
};

} // namespace pulley::testing
