/*
 * Assembles the device manager from the server's model name and the country of Java's default
 * locale. Both are read once per ProvideDeviceManager call, so a manager does not notice a later
 * locale change. Each call makes a new manager that points at the same device server.
 */
#include "base-kit/Devices/device_module.h"

#include "base-kit/Devices/device_manager_impl.h"

#include <algorithm>

namespace Talvo::Kit::BaseKit::Devices {

DeviceModule::DeviceModule(pulley::DeviceServer& device, BuildFlavour flavour)
    : _device(&device)
    , _flavour(flavour) {}

std::shared_ptr<DeviceManager> DeviceModule::ProvideDeviceManager() const {
    std::string deviceType = ProvideDeviceType(*_device);
    std::string country = ProvideDeviceCountry(_device->Bridge());
    return std::make_shared<DeviceManagerImpl>(std::move(deviceType), std::move(country), *_device,
                                               _flavour);
}

std::string DeviceModule::ProvideDeviceType(const pulley::DeviceServer& device) {
    return device.DeviceModel();
}

// Folds a missing country into "", the value for which the manager names the United States.
std::string DeviceModule::ProvideDeviceCountry(pulley::AndroidBridge& bridge) {
    return GetLocaleCode(bridge).value_or("");
}

std::optional<std::string> DeviceModule::GetLocaleCode(pulley::AndroidBridge& bridge) {
    const pulley::AndroidJavaClass localeClass(bridge, "java.util.Locale");
    const pulley::AndroidJavaObject locale = localeClass.CallStaticObject("getDefault");
    // A null locale has no country to ask for, so it ends here as an empty code.
    if (locale.IsNull()) {
        return "";
    }
    std::optional<std::string> country = locale.CallString("getCountry");
    // Only a to z are shifted: 'f' is 102, and 102 - 32 = 70 is 'F'. A missing country stays
    // nullopt.
    if (country) {
        // Country codes are ASCII letters: upper-casing them needs no culture rules.
        std::transform(country->begin(), country->end(), country->begin(),
                       [](char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c; });
    }
    return country;
}

} // namespace Talvo::Kit::BaseKit::Devices
