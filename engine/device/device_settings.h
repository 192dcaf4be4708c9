// The settings the device layer reads (engine/core/settings.h); all are optional.
#pragma once

#include <cstdint>
#include <string_view>

namespace pulley::device_settings {

/// Android API level the bridge stand-in reports as Build.VERSION.SDK_INT (integer).
inline constexpr std::string_view kAndroidSdkInt = "AndroidSdkInt";
/// Its value when the setting is absent: Android 11.
inline constexpr std::int32_t kDefaultAndroidSdkInt = 30;
/// Device model to report instead of the machine's own ("samsung SM-G991B"; string).
inline constexpr std::string_view kDeviceModel = "DeviceModel";

} // namespace pulley::device_settings
