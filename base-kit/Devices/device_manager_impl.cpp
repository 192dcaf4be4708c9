/*
 * Answers from two sources: the strings and build flavour stored at construction, and the screen
 * and Android bridge, which are read again on each call. Screen answers therefore follow the
 * current screen, while model and country stay as they were at start-up. Shape and density are
 * sorted into classes by testing thresholds in order.
 */
#include "base-kit/Devices/device_manager_impl.h"

#include "engine/device/region_names.h"

namespace Talvo::Kit::BaseKit::Devices {

namespace {

// The single-precision values nearest 1.7 and 1.9, as the thresholds are defined.
constexpr float kFourThirdsBelow = 1.7f;
constexpr float kSixteenNinthsBelow = 1.9f;

} // namespace

DeviceManagerImpl::DeviceManagerImpl(std::string deviceType, std::string deviceCountry,
                                     pulley::DeviceServer& device, BuildFlavour flavour)
    : _deviceType(std::move(deviceType))
    , _deviceCountry(std::move(deviceCountry))
    , _device(&device)
    , _flavour(flavour) {}

// An empty or unknown code falls through to the United States; the literal serves only if the
// lookup lacks that entry too.
std::string DeviceManagerImpl::GetDeviceCountryName() const {
    if (auto name = pulley::RegionEnglishName(_deviceCountry)) {
        return *name;
    }
    return pulley::RegionEnglishName("US").value_or("United States");
}

ScreenRatio DeviceManagerImpl::GetScreenRatio() const {
    const pulley::ScreenMetrics screen = _device->Screen();
    if (screen.widthPixels <= 0 || screen.heightPixels <= 0) {
        return ScreenRatio::ratio_16_9; // no size yet: the commonest class, and no division by 0
    }
    const auto width = static_cast<float>(screen.widthPixels);
    const auto height = static_cast<float>(screen.heightPixels);
    float ratio = width / height;
    // Turning the fraction over makes portrait and landscape agree: 1080 x 2400 gives 0.45, then
    // 2.22, and ends as ratio_18_9. 1920 x 1080 gives 1.78 and ratio_16_9.
    if (ratio < 1.0f) {
        ratio = height / width;
    }
    if (ratio < kFourThirdsBelow) {
        return ScreenRatio::ratio_4_3;
    }
    if (ratio < kSixteenNinthsBelow) {
        return ScreenRatio::ratio_16_9;
    }
    return ScreenRatio::ratio_18_9;
}

// Keeps the orientation that GetScreenRatio removes: 1920 x 1080 gives 1.78 and true, 1080 x 1920
// gives 0.56 and false.
bool DeviceManagerImpl::IsLandscape() const {
    const pulley::ScreenMetrics screen = _device->Screen();
    if (screen.widthPixels <= 0 || screen.heightPixels <= 0) {
        return false;
    }
    return static_cast<float>(screen.widthPixels) / static_cast<float>(screen.heightPixels) > 1.0f;
}

std::string DeviceManagerImpl::GetDeviceVersion() const {
    return std::to_string(GetAndroidSDKInt(_device->Bridge()));
}

ScreenQuality DeviceManagerImpl::ReadScreenQuality() const {
    const float dpi = _device->Screen().dpi;
    // Both bounds are exclusive: exactly 400 is Average and exactly 200 is Poor.
    if (dpi > 400.0f) {
        return ScreenQuality::Good;
    }
    if (dpi > 200.0f) {
        return ScreenQuality::Average;
    }
    return ScreenQuality::Poor;
}

std::int32_t DeviceManagerImpl::GetAndroidSDKInt(pulley::AndroidBridge& bridge) {
    // The dollar sign is Java's binary name for a nested class, here VERSION inside Build.
    const pulley::AndroidJavaClass version(bridge, "android.os.Build$VERSION");
    return version.GetStaticInt("SDK_INT");
}

} // namespace Talvo::Kit::BaseKit::Devices
