// AdvertisingIdUtils: the platform's asynchronous advertising-identifier request, with a cache
// shared by every caller for the whole run.
#pragma once

#include "engine/device/advertising_id_server.h"

#include <functional>
#include <optional>
#include <string>

namespace Talvo::Kit::EventKit {

class AdvertisingIdUtils {
public:
    /// Receives the identifier; nullopt when the platform delivered none.
    using Callback = std::function<void(const std::optional<std::string>& advertisingId)>;

    /// With an identifier cached, calls back at once. Otherwise asks the platform; its answer
    /// (whatever it is, none included; the tracking flag and error text are ignored) replaces
    /// the cache, then the callback receives it.
    static void GetAsyncAdvertisingId(pulley::AdvertisingIdServer& platform, Callback callback);

    /// The last identifier the platform delivered; nullopt before the first answer and after an
    /// answer without one.
    static const std::optional<std::string>& CachedAdvertisingId() { return _advertisingId; }
    /// Forgets the cache (a new run; tests).
    static void ClearCache() { _advertisingId.reset(); }

private:
    // Class-wide by design: the identifier is the device's, whoever asks.
    static std::optional<std::string> _advertisingId;
};

} // namespace Talvo::Kit::EventKit
