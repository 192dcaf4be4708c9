// DeviceServer: the device and application services of a world: package identifier and version,
// the device model, the Android bridge, the haptics device and the screen.
//
// The desktop build fills it with stand-ins: the bridge answers from the process locale and the
// settings (android_bridge_stand_in.h), haptics are recorded (haptics_recorder.h), and the screen
// is the input state's (engine/input, filled by the backend). Components reach it with
// GetWorld().GetServer<DeviceServer>().
#pragma once

#include "engine/core/data_folder.h"
#include "engine/core/file_system.h"
#include "engine/core/settings.h"
#include "engine/core/world.h"
#include "engine/device/android_bridge.h"
#include "engine/device/application_info.h"
#include "engine/device/haptics_recorder.h"

#include <memory>
#include <optional>
#include <string>

namespace pulley {

/// The screen's size in pixels and density in dots per inch (0 when unknown).
struct ScreenMetrics {
    int widthPixels = 0;
    int heightPixels = 0;
    float dpi = 0.0f;
};

struct DeviceServerDefinition {
    /// Default: what the build was configured with.
    ApplicationInfo application = BuildApplicationInfo();
    /// Default (nullopt): the "DeviceModel" setting, else the machine's (device_model.h).
    std::optional<std::string> deviceModel;
    /// Default (nullptr): an AndroidBridgeStandIn on the settings and environment.
    std::unique_ptr<AndroidBridge> bridge;
};

class DeviceServer : public Server {
public:
    /// Throws SettingsError for a device setting of the wrong type. `fileSystem` is used here
    /// only, to read the device model.
    DeviceServer(World& world, const Settings& settings, DeviceServerDefinition definition = {},
                 EnvironmentLookup getEnv = ReadProcessEnvironment,
                 FileSystem& fileSystem = DefaultFileSystem());

    const ApplicationInfo& Application() const { return _application; }
    const std::string& DeviceModel() const { return _deviceModel; }
    AndroidBridge& Bridge() { return *_bridge; }
    /// The haptics device (desktop: the recorder tests and the debug panel read).
    HapticsRecorder& Haptics() { return _haptics; }
    /// The screen as the input state has it now; all zero in a world without input.
    ScreenMetrics Screen() const;

private:
    World& _world;
    ApplicationInfo _application;
    std::string _deviceModel;
    std::unique_ptr<AndroidBridge> _bridge;
    HapticsRecorder _haptics;
};

} // namespace pulley
