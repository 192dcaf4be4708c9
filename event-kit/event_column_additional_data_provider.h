// EventColumnAdditionalDataProvider: a source of configuration entries for the "configs" column
// (config_event_interceptor.h).
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace Talvo::Kit::EventKit {

/// A map from string to string in insertion order; names are unique.
using OrderedStringMap = std::vector<std::pair<std::string, std::string>>;

class EventColumnAdditionalDataProvider {
public:
    virtual ~EventColumnAdditionalDataProvider() = default;
    /// Each non-empty map is one entry and must hold "key" and "value"; other members are
    /// written too.
    virtual std::vector<OrderedStringMap> GetAppConfigs() = 0;
};

} // namespace Talvo::Kit::EventKit
