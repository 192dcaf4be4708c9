// AndroidBridgeStandIn: the desktop build's Android bridge. It knows the two classes the game
// opens and answers them from the desktop:
//   java.util.Locale          static getDefault() -> the process locale (process_locale.h);
//                             on it, getCountry() and getLanguage()
//   android.os.Build$VERSION  static int SDK_INT  -> setting "AndroidSdkInt" (default 30)
// Anything else fails with AndroidBridgeError, as a missing class does on a device.
#pragma once

#include "engine/core/data_folder.h"
#include "engine/core/settings.h"
#include "engine/device/android_bridge.h"
#include "engine/device/process_locale.h"

#include <cstddef>
#include <map>

namespace pulley {

class AndroidBridgeStandIn final : public AndroidBridge {
public:
    /// Reads the API level from `settings` now; throws SettingsError when "AndroidSdkInt" is not
    /// an integer in the 32-bit range. The locale is read from `getEnv` at every getDefault().
    explicit AndroidBridgeStandIn(const Settings& settings,
                                  EnvironmentLookup getEnv = ReadProcessEnvironment);

    JavaHandle OpenClass(std::string_view className) override;
    JavaHandle CallStaticObjectMethod(JavaHandle javaClass, std::string_view method) override;
    std::int32_t GetStaticIntField(JavaHandle javaClass, std::string_view field) override;
    std::optional<std::string> CallStringMethod(JavaHandle object,
                                                std::string_view method) override;
    void Release(JavaHandle handle) noexcept override;

    /// Handles handed out and not yet released (tests check that none leak).
    std::size_t OpenHandleCount() const { return _handles.size(); }

private:
    enum class Kind { LocaleClass, BuildVersionClass, LocaleObject };
    struct Entry {
        Kind kind;
        ProcessLocale locale; // for a locale object
    };

    JavaHandle Add(Entry entry);
    const Entry& Lookup(JavaHandle handle) const;

    std::int32_t _sdkInt;
    EnvironmentLookup _getEnv;
    std::map<JavaHandle, Entry> _handles;
    JavaHandle _nextHandle = 1;
};

} // namespace pulley
