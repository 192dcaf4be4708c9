#include "engine/device/application_info.h"

#include <gtest/gtest.h>

namespace pulley {
namespace {

TEST(BuildApplicationInfo, ReportsTheDefaultBuildSettings) {
    // The build's defaults: CMake's SKYQUEUE_PACKAGE_ID and the project version 1.0.0.
    const ApplicationInfo info = BuildApplicationInfo();
    EXPECT_EQ(info.packageIdentifier, "com.talvo.skyqueue");
    EXPECT_EQ(info.version, "1.0.0");
}

} // namespace
} // namespace pulley
