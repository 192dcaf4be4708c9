// EventValue: the value of one event field: a string, a 64-bit signed integer, a boolean or null.
//
// These are the kinds the event file can hold and the batch body writes ("text", 42, true, null);
// other kinds (floats, nested objects) are not produced by the system.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace Talvo::Kit::EventKit {

class EventValue {
public:
    enum class Kind { Null, String, Integer, Boolean };

    /// Null.
    EventValue() = default;
    EventValue(std::nullptr_t) {}
    EventValue(std::string value)
        : _value(std::move(value)) {}
    EventValue(std::string_view value)
        : _value(std::string(value)) {}
    EventValue(const char* value)
        : _value(std::string(value)) {}
    /// A null string becomes a null value.
    EventValue(std::optional<std::string> value) {
        if (value) {
            _value = std::move(*value);
        }
    }
    EventValue(std::int64_t value)
        : _value(value) {}
    EventValue(int value)
        : _value(static_cast<std::int64_t>(value)) {}
    EventValue(bool value)
        : _value(value) {}

    Kind GetKind() const { return static_cast<Kind>(_value.index()); }
    bool IsNull() const { return GetKind() == Kind::Null; }
    /// The value as exactly that kind; std::bad_variant_access for another kind.
    const std::string& AsString() const { return std::get<std::string>(_value); }
    std::int64_t AsInteger() const { return std::get<std::int64_t>(_value); }
    bool AsBoolean() const { return std::get<bool>(_value); }

    friend bool operator==(const EventValue&, const EventValue&) = default;

private:
    std::variant<std::monostate, std::string, std::int64_t, bool> _value;
};

/// An event's fields in insertion order; names are unique.
using EventFields = std::vector<std::pair<std::string, EventValue>>;

} // namespace Talvo::Kit::EventKit
