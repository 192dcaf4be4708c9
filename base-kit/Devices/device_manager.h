// DeviceManager: every question the game asks about the device and the build. The rest of the
// system holds only this interface; DeviceModule makes the one DeviceManagerImpl.
#pragma once

#include "base-kit/Devices/device_target.h"
#include "base-kit/Devices/runtime_type.h"
#include "base-kit/Devices/screen_quality.h"
#include "base-kit/Devices/screen_ratio.h"

#include <string>

namespace Talvo::Kit::BaseKit::Devices {

class DeviceManager {
public:
    virtual ~DeviceManager() = default;

    /// The device model, maker and model as the system reports them ("samsung SM-G991B").
    virtual std::string GetDeviceType() const = 0;
    /// Upper-case two-letter country of the device's locale ("FR"), or "".
    virtual std::string GetDeviceCountryCode() const = 0;
    /// English name of that country ("France"); of the United States when the code is empty or
    /// unknown.
    virtual std::string GetDeviceCountryName() const = 0;
    /// Runs inside the authoring editor (a build setting; false on a device).
    virtual bool IsEditor() const = 0;
    /// Aspect-ratio class of the screen now.
    virtual ScreenRatio GetScreenRatio() const = 0;
    /// Built as a development build (a build setting; false in a release build).
    virtual bool IsDevelopmentBuild() const = 0;
    /// The platform the program was built for (a build setting).
    virtual RuntimeType GetRuntimeType() const = 0;
    /// The store target the program was built for (a build setting).
    virtual DeviceTarget GetDeviceTarget() const = 0;
    /// The operating system's API level as decimal text ("30"). Throws the bridge's error.
    virtual std::string GetDeviceVersion() const = 0;
    /// Pixel-density class of the screen now.
    virtual ScreenQuality ReadScreenQuality() const = 0;
};

} // namespace Talvo::Kit::BaseKit::Devices
