/*
 * Runs the backend's event pump in each input phase, after the state has begun its new frame.
 */
#include "engine/input/input_server.h"

namespace pulley {

InputServer::InputServer(World& world)
    : _world(world)
    , _phaseId(world.AddPhaseCallback(FramePhase::Input, "input", [this] {
        _state.BeginFrame();
        if (_pump) {
            _pump(_state);
        }
    })) {}

InputServer::~InputServer() {
    // The callback captures this, so it must not outlive the server.
    _world.RemovePhaseCallback(_phaseId);
}

} // namespace pulley
