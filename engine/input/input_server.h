// InputServer: the world's input state, filled in the input phase by whichever backend runs the
// world (a window, the headless loop, a script). Components read it through the world:
//   const InputState& input = GetWorld().GetServer<InputServer>().State();
#pragma once

#include "engine/core/world.h"
#include "engine/input/input_state.h"

#include <functional>

namespace pulley {

class InputServer : public Server {
public:
    /// Registers the input phase. `pump` (set by the backend) feeds the frame's events after the
    /// state's BeginFrame.
    explicit InputServer(World& world);
    ~InputServer() override;

    InputState& State() { return _state; }
    const InputState& State() const { return _state; }

    /// The backend's event pump, called once per frame after BeginFrame.
    void SetPump(std::function<void(InputState&)> pump) { _pump = std::move(pump); }

private:
    World& _world;
    int _phaseId;
    InputState _state;
    std::function<void(InputState&)> _pump;
};

} // namespace pulley
