// A DeviceManager whose answers a test sets.
#pragma once

#include "base-kit/Devices/device_manager.h"

#include <string>

namespace Talvo::Kit::BaseKit::testing {

// Answers device queries from constants or from public fields. The getters read a field at the
// time of the call, so a test can change an answer even after handing the object over. Unless
// changed, it stands for an Android device with an empty country code.
class FakeDeviceManager : public Devices::DeviceManager {
public:
    std::string countryCode;
    RuntimeType runtimeType = RuntimeType::Android;
    Devices::DeviceTarget deviceTarget = Devices::DeviceTarget::Android;
    // Mutable because the const getter increments it. It lets a test prove that a caller asks
    // again instead of keeping an earlier answer.
    mutable int countryReads = 0;

    std::string GetDeviceType() const override { return "fake"; }
    std::string GetDeviceCountryCode() const override {
        ++countryReads;
        return countryCode;
    }
    std::string GetDeviceCountryName() const override { return "Fake"; }
    bool IsEditor() const override { return false; }
    ScreenRatio GetScreenRatio() const override { return ScreenRatio::ratio_16_9; }
    bool IsDevelopmentBuild() const override { return false; }
    RuntimeType GetRuntimeType() const override { return runtimeType; }
    Devices::DeviceTarget GetDeviceTarget() const override { return deviceTarget; }
    std::string GetDeviceVersion() const override { return "30"; }
    Devices::ScreenQuality ReadScreenQuality() const override {
        return Devices::ScreenQuality::Good;
    }
};

} // namespace Talvo::Kit::BaseKit::testing
