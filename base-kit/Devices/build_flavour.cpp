#include "base-kit/Devices/build_flavour.h"

// CMake defines these for the kit (base-kit/CMakeLists.txt); the fallbacks are the Android
// release build, so a hand-made build answers like the shipped one.
#ifndef SKYQUEUE_BUILD_RUNTIME_TYPE
#define SKYQUEUE_BUILD_RUNTIME_TYPE Android
#endif
#ifndef SKYQUEUE_BUILD_DEVICE_TARGET
#define SKYQUEUE_BUILD_DEVICE_TARGET Android
#endif
#ifndef SKYQUEUE_BUILD_DEVELOPMENT
#define SKYQUEUE_BUILD_DEVELOPMENT 0
#endif
#ifndef SKYQUEUE_BUILD_EDITOR
#define SKYQUEUE_BUILD_EDITOR 0
#endif

namespace Talvo::Kit::BaseKit::Devices {

BuildFlavour CurrentBuildFlavour() {
    BuildFlavour flavour;
    flavour.runtimeType = RuntimeType::SKYQUEUE_BUILD_RUNTIME_TYPE;
    flavour.deviceTarget = DeviceTarget::SKYQUEUE_BUILD_DEVICE_TARGET;
    flavour.developmentBuild = SKYQUEUE_BUILD_DEVELOPMENT != 0;
    flavour.editor = SKYQUEUE_BUILD_EDITOR != 0;
    return flavour;
}

} // namespace Talvo::Kit::BaseKit::Devices
