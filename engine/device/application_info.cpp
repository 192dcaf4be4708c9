#include "engine/device/application_info.h"

// CMake defines both for this file; the fallbacks keep a hand-made build of the engine usable.
#ifndef PULLEY_PACKAGE_ID
#define PULLEY_PACKAGE_ID "com.talvo.skyqueue"
#endif
#ifndef PULLEY_APP_VERSION
#define PULLEY_APP_VERSION "1.0.0"
#endif

namespace pulley {

ApplicationInfo BuildApplicationInfo() {
    ApplicationInfo info;
    const std::string packageIdentifier = PULLEY_PACKAGE_ID;
    if (!packageIdentifier.empty()) {
        info.packageIdentifier = packageIdentifier;
    }
    info.version = PULLEY_APP_VERSION;
    return info;
}

} // namespace pulley
