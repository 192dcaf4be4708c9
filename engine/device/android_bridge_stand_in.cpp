/*
 * Answers a few Java class, method and field requests from desktop data, with counted handles
 * standing for Java references. OpenClass gives a class handle, CallStaticObjectMethod turns a
 * locale class handle into a locale object, and CallStringMethod reads strings from that object.
 * They share one map that Add fills and Lookup searches, so a handle works only until Release
 * erases it. The entry's kind decides which names a handle answers to.
 */
#include "engine/device/android_bridge_stand_in.h"

#include "engine/device/device_settings.h"

#include <fmt/format.h>

#include <limits>

namespace pulley {

AndroidBridgeStandIn::AndroidBridgeStandIn(const Settings& settings, EnvironmentLookup getEnv)
    : _getEnv(std::move(getEnv)) {
    const std::int64_t sdkInt =
        settings.GetInt(device_settings::kAndroidSdkInt, device_settings::kDefaultAndroidSdkInt);
    // The value is held in 64 bits so that 2147483648, for example, is refused here instead of
    // being altered by the narrowing cast below.
    if (sdkInt < std::numeric_limits<std::int32_t>::min() ||
        sdkInt > std::numeric_limits<std::int32_t>::max()) {
        throw SettingsError(fmt::format("{}: setting {} must be a 32-bit integer, got {}",
                                        settings.SourceName(), device_settings::kAndroidSdkInt,
                                        sdkInt));
    }
    _sdkInt = static_cast<std::int32_t>(sdkInt);
}

JavaHandle AndroidBridgeStandIn::Add(Entry entry) {
    // Numbers are not reused after a release, so a stale handle fails in Lookup instead of
    // reaching a newer entry. Opening one class twice gives two handles, each with its own
    // Release.
    const JavaHandle handle = _nextHandle++;
    _handles.emplace(handle, std::move(entry));
    return handle;
}

// The reference points into the map: adding entries leaves it valid, releasing this handle ends
// it.
const AndroidBridgeStandIn::Entry& AndroidBridgeStandIn::Lookup(JavaHandle handle) const {
    const auto found = _handles.find(handle);
    if (found == _handles.end()) {
        throw AndroidBridgeError(fmt::format("no live Java handle {}", handle));
    }
    return found->second;
}

JavaHandle AndroidBridgeStandIn::OpenClass(std::string_view className) {
    if (className == "java.util.Locale") {
        return Add({Kind::LocaleClass, {}});
    }
    if (className == "android.os.Build$VERSION") {
        return Add({Kind::BuildVersionClass, {}});
    }
    throw AndroidBridgeError(
        fmt::format("the Android bridge stand-in has no class '{}'", className));
}

JavaHandle AndroidBridgeStandIn::CallStaticObjectMethod(JavaHandle javaClass,
                                                        std::string_view method) {
    const Entry& entry = Lookup(javaClass);
    if (entry.kind == Kind::LocaleClass && method == "getDefault") {
        // The locale is copied into the entry now, so a later change of the environment shows only
        // through a new getDefault call.
        return Add({Kind::LocaleObject, ReadProcessLocale(_getEnv)});
    }
    throw AndroidBridgeError(fmt::format("no static object method '{}' on this class", method));
}

std::int32_t AndroidBridgeStandIn::GetStaticIntField(JavaHandle javaClass, std::string_view field) {
    const Entry& entry = Lookup(javaClass);
    if (entry.kind == Kind::BuildVersionClass && field == "SDK_INT") {
        return _sdkInt;
    }
    throw AndroidBridgeError(fmt::format("no static int field '{}' on this class", field));
}

std::optional<std::string> AndroidBridgeStandIn::CallStringMethod(JavaHandle object,
                                                                  std::string_view method) {
    const Entry& entry = Lookup(object);
    if (entry.kind == Kind::LocaleObject) {
        if (method == "getCountry") {
            // Empty, not nullopt, when the locale names no territory.
            return entry.locale.country;
        }
        if (method == "getLanguage") {
            return entry.locale.language;
        }
    }
    throw AndroidBridgeError(fmt::format("no string method '{}' on this object", method));
}

void AndroidBridgeStandIn::Release(JavaHandle handle) noexcept {
    // Erasing by key does nothing for an unknown or already released handle.
    _handles.erase(handle);
}

} // namespace pulley
