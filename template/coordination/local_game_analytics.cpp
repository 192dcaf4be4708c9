/*
 * Takes the place of an analytics SDK by storing each progression event and logging it.
 */
#include "template/coordination/local_game_analytics.h"

#include "engine/core/log.h"

namespace Talvo::PrototypeTemplate {

void LocalGameAnalytics::Initialize() {
    _initialized = true;
    pulley::Log::Info("[GameAnalytics] initialised");
}

void LocalGameAnalytics::AddProgressionEvent(GAProgressionStatus status,
                                             const std::string& progression) {
    _events.push_back({status, progression});
    const auto index = static_cast<std::size_t>(status);
    // A status beyond the name table is logged as "?", which keeps the lookup in range; the event
    // is stored all the same.
    const std::string_view name =
        index < EnumNames(status).size() ? EnumNames(status)[index] : std::string_view("?");
    pulley::Log::Info("[GameAnalytics] progression " + std::string(name) + " " + progression);
}

} // namespace Talvo::PrototypeTemplate
