// DeviceManagerImpl: the device kit's answers, from the model and country read once at start-up,
// the build's flavour, and the device server (screen and Android bridge) read on every call.
#pragma once

#include "base-kit/Devices/build_flavour.h"
#include "base-kit/Devices/device_manager.h"
#include "engine/device/android_bridge.h"
#include "engine/device/device_server.h"

#include <cstdint>
#include <string>

namespace Talvo::Kit::BaseKit::Devices {

class DeviceManagerImpl final : public DeviceManager {
public:
    /// `device` must outlive this object (it is the world's server, which lives for the app).
    DeviceManagerImpl(std::string deviceType, std::string deviceCountry,
                      pulley::DeviceServer& device, BuildFlavour flavour = CurrentBuildFlavour());

    std::string GetDeviceType() const override { return _deviceType; }
    std::string GetDeviceCountryCode() const override { return _deviceCountry; }
    std::string GetDeviceCountryName() const override;
    bool IsEditor() const override { return _flavour.editor; }
    /// Long side over short side in single precision: below 1.7 ratio_4_3, below 1.9 ratio_16_9,
    /// else ratio_18_9. A screen whose size is not known yet (0) answers ratio_16_9.
    ScreenRatio GetScreenRatio() const override;
    bool IsDevelopmentBuild() const override { return _flavour.developmentBuild; }
    RuntimeType GetRuntimeType() const override { return _flavour.runtimeType; }
    DeviceTarget GetDeviceTarget() const override { return _flavour.deviceTarget; }
    std::string GetDeviceVersion() const override;
    /// Above 400 dpi Good, above 200 Average, else (unknown 0 included) Poor.
    ScreenQuality ReadScreenQuality() const override;

    /// Width over height (single precision) above 1; false for a square or unknown screen.
    bool IsLandscape() const;

    /// android.os.Build$VERSION.SDK_INT through the bridge; the class handle is released on
    /// every path. Throws the bridge's error.
    static std::int32_t GetAndroidSDKInt(pulley::AndroidBridge& bridge);

private:
    std::string _deviceType;
    std::string _deviceCountry;
    pulley::DeviceServer* _device;
    BuildFlavour _flavour;
};

} // namespace Talvo::Kit::BaseKit::Devices
