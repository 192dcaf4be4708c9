// DeviceModule: makes the DeviceManager, reading the device model and the locale's country once.
#pragma once

#include "base-kit/Devices/build_flavour.h"
#include "base-kit/Devices/device_manager.h"
#include "engine/device/device_server.h"

#include <memory>
#include <optional>
#include <string>

namespace Talvo::Kit::BaseKit::Devices {

class DeviceModule {
public:
    /// `device` must outlive every manager this module makes.
    explicit DeviceModule(pulley::DeviceServer& device,
                          BuildFlavour flavour = CurrentBuildFlavour());

    /// A new DeviceManagerImpl built from the device model and the country read now. A failing
    /// bridge (the Java classes unavailable) throws its error to the caller.
    std::shared_ptr<DeviceManager> ProvideDeviceManager() const;

private:
    static std::string ProvideDeviceType(const pulley::DeviceServer& device);
    /// The locale's country code, "" when there is none.
    static std::string ProvideDeviceCountry(pulley::AndroidBridge& bridge);
    /// java.util.Locale.getDefault().getCountry() in upper case; "" for a null locale, nullopt
    /// for a null country.
    static std::optional<std::string> GetLocaleCode(pulley::AndroidBridge& bridge);

    pulley::DeviceServer* _device;
    BuildFlavour _flavour;
};

} // namespace Talvo::Kit::BaseKit::Devices
