// ApplicationInfo: the application's package identifier and version, as the platform reports
// them. Both are build settings (CMake: SKYQUEUE_PACKAGE_ID, default "com.talvo.skyqueue", and
// SKYQUEUE_APP_VERSION, default the project version).
#pragma once

#include <optional>
#include <string>

namespace pulley {

struct ApplicationInfo {
    /// "com.talvo.skyqueue"; nullopt when the build has none (an empty SKYQUEUE_PACKAGE_ID).
    std::optional<std::string> packageIdentifier;
    /// "1.0.0".
    std::string version;
};

/// What this build was configured with.
ApplicationInfo BuildApplicationInfo();

} // namespace pulley
