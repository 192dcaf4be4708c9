/*
 * Answers from the class-wide cache when it holds an identifier, and otherwise forwards the
 * platform's answer.
 */
#include "event-kit/advertising_id_utils.h"

#include "base-kit/Utils/precondition.h"

namespace Talvo::Kit::EventKit {

std::optional<std::string> AdvertisingIdUtils::_advertisingId;

void AdvertisingIdUtils::GetAsyncAdvertisingId(pulley::AdvertisingIdServer& platform,
                                               Callback callback) {
    Kit::BaseKit::Utils::Precondition::CheckNotNull(callback);
    if (_advertisingId) {
        callback(_advertisingId);
        return;
    }
    platform.RequestAdvertisingIdentifierAsync(
        [callback = std::move(callback)](const std::optional<std::string>& advertisingId, bool,
                                         const std::string&) {
            // Stored before the callback runs, so the callback can already read it from the cache.
            // An answer without an identifier makes the next call ask again.
            _advertisingId = advertisingId;
            callback(advertisingId);
        });
}

} // namespace Talvo::Kit::EventKit
