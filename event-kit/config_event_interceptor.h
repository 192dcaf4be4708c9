// ConfigEventInterceptor: puts the "configs" field into every event: the entries of its
// providers as one JSON text, an array with one object per entry (members in the entry's order,
// all strings), recomputed for every event. With no provider or no entry it is "[]".
//
// An entry without "key" or "value", or a second entry with a key already taken (exact,
// case-sensitive), fails the event with std::invalid_argument:
//   Config should contains "key". {"k" : "v"}
//   Config should contains "value". {"key" : "a"}
//   Config with key store_distribution duplicated
// where the map text lists the entry's pairs without escaping. Empty maps are skipped.
#pragma once

#include "event-kit/event_column_additional_data_provider.h"
#include "event-kit/event_interceptor.h"

#include <memory>
#include <string>
#include <vector>

namespace Talvo::Kit::EventKit {

class ConfigEventInterceptor final : public EventInterceptor {
public:
    ConfigEventInterceptor() = default;

    /// Appends a provider (the same one again is asked twice). Null is refused ("Object is
    /// null").
    void AddConfigProvider(std::shared_ptr<EventColumnAdditionalDataProvider> provider);

    /// Puts "configs" (see the header comment).
    void Intercept(Event::Builder& builder) override;

    /// "{", then `"key" : "value", ` per pair, trailing commas and blanks removed, "}".
    static std::string DictionaryToString(const OrderedStringMap& map);

private:
    std::string GetConfigs() const;

    std::vector<std::shared_ptr<EventColumnAdditionalDataProvider>> _eventAppConfigProviders;
};

} // namespace Talvo::Kit::EventKit
