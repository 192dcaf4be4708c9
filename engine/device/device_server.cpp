/*
 * Gathers a world's device services at construction, where each value given in the definition wins
 * over settings and machine defaults. The screen is the exception: it is fetched from the input
 * server at every call.
 */
#include "engine/device/device_server.h"

#include "engine/device/android_bridge_stand_in.h"
#include "engine/device/device_model.h"
#include "engine/device/device_settings.h"
#include "engine/input/input_server.h"

namespace pulley {

DeviceServer::DeviceServer(World& world, const Settings& settings,
                           DeviceServerDefinition definition, EnvironmentLookup getEnv,
                           FileSystem& fileSystem)
    : _world(world)
    , _application(std::move(definition.application))
    , _bridge(std::move(definition.bridge)) {
    if (definition.deviceModel) {
        // Once a model is given, neither the setting nor the firmware files are read.
        _deviceModel = std::move(*definition.deviceModel);
    } else if (settings.Has(device_settings::kDeviceModel)) {
        _deviceModel = settings.GetString(device_settings::kDeviceModel);
    } else {
        _deviceModel = ReadDeviceModel(fileSystem);
    }
    if (!_bridge) {
        _bridge = std::make_unique<AndroidBridgeStandIn>(settings, std::move(getEnv));
    }
}

ScreenMetrics DeviceServer::Screen() const {
    // Looked up per call, so an input server added to the world later is still found.
    const auto* input = _world.FindServer<InputServer>();
    if (input == nullptr) {
        return {};
    }
    const InputState& state = input->State();
    return {state.ScreenWidth(), state.ScreenHeight(), state.ScreenDpi()};
}

} // namespace pulley
