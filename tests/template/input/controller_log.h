// Records what a touch controller raises, frame by frame, as short readable entries.
#pragma once

#include "engine/core/types.h"
#include "template/input/joystick_controller.h"
#include "template/input/swerve_controller.h"

#include <fmt/format.h>

#include <string>
#include <vector>

namespace Talvo::PrototypeTemplate::testing {

// Turns controller events into strings kept in the order they were raised, so a test can compare a
// whole frame, order included, in one assertion.
struct ControllerLog {
    std::vector<std::string> entries;

    // The callbacks capture this, so the log must stay at the same address and outlive any event
    // the controller raises.
    void WatchTouches(ITouchController& controller) {
        controller.SubscribeOnTouchStart([this] { entries.push_back("start"); });
        controller.SubscribeOnTouching([this] { entries.push_back("touching"); });
        controller.SubscribeOnTouchEnd([this] { entries.push_back("end"); });
    }
    void Watch(IJoystickController& controller) {
        WatchTouches(controller);
        // Four fixed decimals hide small float errors and make the text predictable: half a
        // deflection upwards reads "joystick (0.0000, 0.5000)".
        controller.SubscribeOnJoystickInputReceived([this](pulley::Vector2 v) {
            entries.push_back(fmt::format("joystick ({:.4f}, {:.4f})", v.x, v.y));
        });
    }
    void Watch(ISwerveController& controller) {
        WatchTouches(controller);
        // A swerve carries one signed float, so its entry has a single number.
        controller.SubscribeOnSwerveInputReceived(
            [this](float v) { entries.push_back(fmt::format("swerve {:.4f}", v)); });
    }
    /// The entries so far, then forgets them.
    std::vector<std::string> Take() { return std::exchange(entries, {}); }
};

} // namespace Talvo::PrototypeTemplate::testing
