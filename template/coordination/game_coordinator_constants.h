// GameCoordinatorConstants: the backend keys and endpoints of the build. None is kept in the
// repository: each is the setting of its own name (engine/core/settings.h), read once at start-up.
//
//   AttributionDevKey                attribution SDK developer key     missing: ""
//   AppKeyAndroidWw, AppKeyIosWw     backend application keys          missing: ""
//   AppKeyAndroidCn, AppKeyIosCn     the same for China                missing: the Ww value
//   EventsUrlProdWw, EventsUrlDevWw  event endpoints (path "/ev")      missing: the local collector
//   EventsUrlProdCn, EventsUrlDevCn  the same for China                missing: the Ww value
//   SessionUrlProd, SessionUrlDev    ping endpoints (path "/ping")     missing: the local collector
// XAppID is fixed: "pilot_titles". A key that is missing is passed on as the empty string.
#pragma once

#include "engine/core/settings.h"

#include <string>
#include <string_view>

namespace Talvo::PrototypeTemplate {

struct GameCoordinatorConstants {
    static constexpr std::string_view XAppID = "pilot_titles";
    /// tools/collector on this machine.
    static constexpr std::string_view LocalEventsUrl = "http://127.0.0.1:8750/ev";
    static constexpr std::string_view LocalSessionUrl = "http://127.0.0.1:8750/ping";

    std::string AttributionDevKey;
    std::string AppKeyAndroidWw;
    std::string AppKeyAndroidCn;
    std::string AppKeyIosWw;
    std::string AppKeyIosCn;
    std::string EventsUrlProdWw;
    std::string EventsUrlProdCn;
    std::string EventsUrlDevWw;
    std::string EventsUrlDevCn;
    std::string SessionUrlProd;
    std::string SessionUrlDev;

    /// The values of the settings (table above); a value that is not a JSON string is taken as
    /// its JSON text, as Settings::GetString does.
    static GameCoordinatorConstants FromSettings(const pulley::Settings& settings);

    friend bool operator==(const GameCoordinatorConstants&,
                           const GameCoordinatorConstants&) = default;
};

} // namespace Talvo::PrototypeTemplate
