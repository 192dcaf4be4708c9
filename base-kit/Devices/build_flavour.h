// BuildFlavour: the four build-time answers of the device kit, fixed when the program is built
// (CMake options SKYQUEUE_RUNTIME_TYPE, SKYQUEUE_DEVICE_TARGET, SKYQUEUE_DEVELOPMENT_BUILD and
// SKYQUEUE_EDITOR; their defaults are the Android release build).
#pragma once

#include "base-kit/Devices/device_target.h"
#include "base-kit/Devices/runtime_type.h"

namespace Talvo::Kit::BaseKit::Devices {

struct BuildFlavour {
    RuntimeType runtimeType = RuntimeType::Android;
    DeviceTarget deviceTarget = DeviceTarget::Android;
    bool developmentBuild = false;
    bool editor = false;
};

/// The answers this build was configured with.
BuildFlavour CurrentBuildFlavour();

} // namespace Talvo::Kit::BaseKit::Devices
