// AdvertisingIdServer: the platform's asynchronous advertising-identifier request.
//
// A request is answered by a callback in the network phase of a later frame, never inside the
// call that makes it. The desktop stand-in answers every request with the setting
// "AdvertisingId" (a string), by default the all-zero identifier that devices report when the
// user has limited ad tracking; the tracking flag is false for that identifier (and for none),
// the error text empty. "AdvertisingIdAnswers": false (default true) makes it never answer, as a
// platform without the service. Tests can change both at run time.
#pragma once

#include "engine/core/settings.h"
#include "engine/core/world.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pulley {

namespace advertising_id_settings {
/// The identifier the stand-in delivers (string).
inline constexpr std::string_view kAdvertisingId = "AdvertisingId";
/// Whether it answers at all (boolean).
inline constexpr std::string_view kAdvertisingIdAnswers = "AdvertisingIdAnswers";
/// What a device with limited ad tracking reports.
inline constexpr std::string_view kLimitedTrackingId = "00000000-0000-0000-0000-000000000000";
} // namespace advertising_id_settings

/// The identifier (nullopt when the platform delivers none), whether ad tracking is enabled, and
/// an error text ("" when none).
using AdvertisingIdCallback = std::function<void(const std::optional<std::string>& advertisingId,
                                                 bool trackingEnabled, const std::string& error)>;

class AdvertisingIdServer : public Server {
public:
    /// Throws SettingsError for a setting of the wrong type.
    AdvertisingIdServer(World& world, const Settings& settings);
    ~AdvertisingIdServer() override;
    AdvertisingIdServer(const AdvertisingIdServer&) = delete;
    AdvertisingIdServer& operator=(const AdvertisingIdServer&) = delete;

    /// Starts a request; `callback` (not empty: std::invalid_argument) is called on a later frame.
    /// A callback that throws is logged as an error; the other answers are still delivered.
    void RequestAdvertisingIdentifierAsync(AdvertisingIdCallback callback);

    /// What later answers deliver; nullopt delivers no identifier.
    void SetAnswer(std::optional<std::string> advertisingId) { _answer = std::move(advertisingId); }
    /// false: requests stay unanswered (until switched back on).
    void SetAnswers(bool answers) { _answers = answers; }

    /// Requests made so far, and those not answered yet.
    std::size_t RequestCount() const { return _requestCount; }
    std::size_t PendingCount() const { return _pending.size(); }

private:
    struct Pending {
        AdvertisingIdCallback callback;
        std::int64_t frame;
    };
    void Deliver();

    World& _world;
    int _phaseId;
    std::optional<std::string> _answer;
    bool _answers = true;
    std::size_t _requestCount = 0;
    std::vector<Pending> _pending;
};

} // namespace pulley
