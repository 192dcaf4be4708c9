/*
 * Fills the constants in one pass over the settings, each value through a lookup that returns the
 * setting or a fallback. The Ww values are read before the Cn ones, which fall back on them.
 */
#include "template/coordination/game_coordinator_constants.h"

namespace Talvo::PrototypeTemplate {

namespace {

std::string Text(const pulley::Settings& settings, std::string_view name,
                 std::string_view fallback) {
    return settings.Has(name) ? settings.GetString(name) : std::string(fallback);
}

} // namespace

GameCoordinatorConstants GameCoordinatorConstants::FromSettings(const pulley::Settings& settings) {
    GameCoordinatorConstants c;
    c.AttributionDevKey = Text(settings, "AttributionDevKey", "");
    c.AppKeyAndroidWw = Text(settings, "AppKeyAndroidWw", "");
    // Uses the field set just before, so the Ww line must stay first: with AppKeyAndroidWw "a" and
    // no Cn setting, both become "a".
    c.AppKeyAndroidCn = Text(settings, "AppKeyAndroidCn", c.AppKeyAndroidWw);
    c.AppKeyIosWw = Text(settings, "AppKeyIosWw", "");
    c.AppKeyIosCn = Text(settings, "AppKeyIosCn", c.AppKeyIosWw);
    c.EventsUrlProdWw = Text(settings, "EventsUrlProdWw", LocalEventsUrl);
    c.EventsUrlProdCn = Text(settings, "EventsUrlProdCn", c.EventsUrlProdWw);
    c.EventsUrlDevWw = Text(settings, "EventsUrlDevWw", LocalEventsUrl);
    c.EventsUrlDevCn = Text(settings, "EventsUrlDevCn", c.EventsUrlDevWw);
    c.SessionUrlProd = Text(settings, "SessionUrlProd", LocalSessionUrl);
    c.SessionUrlDev = Text(settings, "SessionUrlDev", LocalSessionUrl);
    return c;
}

} // namespace Talvo::PrototypeTemplate
