// A world with an input state and a device server whose bridge, locale and settings a test sets.
#pragma once

#include "engine/core/memory_file_system.h"
#include "engine/core/world.h"
#include "engine/device/android_bridge_stand_in.h"
#include "engine/device/device_server.h"
#include "engine/input/input_server.h"

#include <map>
#include <memory>
#include <string>

namespace Talvo::Kit::BaseKit::Devices::testing {

using EnvironmentValues = std::map<std::string, std::string>;

// The lookup keeps its own copy of the values and can outlive the argument. An unlisted name gives
// nullopt, which differs from a name listed with empty text.
inline pulley::EnvironmentLookup Environment(EnvironmentValues values) {
    return [values](const char* name) -> std::optional<std::string> {
        const auto found = values.find(name);
        return found == values.end() ? std::nullopt : std::optional(found->second);
    };
}

// The member initialisers run before the constructor's body, so the input server is already in the
// world when the device server is added. A null bridge is passed on as it is, and the country then
// follows LANG.
struct DeviceWorld {
    explicit DeviceWorld(EnvironmentValues environment = {{"LANG", "fr_FR.UTF-8"}},
                         pulley::Settings settings = pulley::Settings::Empty(),
                         std::unique_ptr<pulley::AndroidBridge> bridge = nullptr) {
        pulley::DeviceServerDefinition definition;
        definition.deviceModel = "samsung SM-G991B";
        definition.bridge = std::move(bridge);
        device = &world.EmplaceServer<pulley::DeviceServer>(
            world, settings, std::move(definition), Environment(std::move(environment)), files);
    }
    void SetScreen(int width, int height, float dpi = 0.0f) {
        input.State().SetScreen(width, height, dpi);
    }

    // Declared before the world so that it is destroyed after the device server that was given it.
    pulley::MemoryFileSystem files;
    pulley::World world;
    pulley::InputServer& input = world.EmplaceServer<pulley::InputServer>(world);
    // Set in the constructor; the world owns the server.
    pulley::DeviceServer* device = nullptr;
};

} // namespace Talvo::Kit::BaseKit::Devices::testing
