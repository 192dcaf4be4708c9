// EventValue: the value of one event field: a string, a 64-bit signed integer, a boolean or null.
//
// These are the kinds the event file can hold and the batch body writes ("text", 42, true, null);
// other kinds (floats, nested objects) are not produced by the system. A string value owns its
// text, or shares it with other values (the event file's reader stores a repeated text once);
// the two are alike in every way but the memory they take.
#pragma once

#include <cstdint>
#include <memory>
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
        : _value(std::in_place_type<std::string>, value) {}
    EventValue(const char* value)
        : _value(std::in_place_type<std::string>, value) {}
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
    /// A string sharing `text` with the other values given it; a null pointer gives null.
    explicit EventValue(std::shared_ptr<const std::string> text) {
        if (text) {
            _value = std::move(text);
        }
    }

    Kind GetKind() const {
        const std::size_t index = _value.index();
        return index == kSharedString ? Kind::String : static_cast<Kind>(index);
    }
    bool IsNull() const { return GetKind() == Kind::Null; }
    /// The value as exactly that kind; std::bad_variant_access for another kind.
    const std::string& AsString() const {
        if (const auto* shared = std::get_if<kSharedString>(&_value)) {
            return **shared;
        }
        return std::get<std::string>(_value);
    }
    std::int64_t AsInteger() const { return std::get<std::int64_t>(_value); }
    bool AsBoolean() const { return std::get<bool>(_value); }

    /// Same kind and same value; a shared text equals an owned one of the same bytes.
    friend bool operator==(const EventValue& a, const EventValue& b) {
        const Kind kind = a.GetKind();
        if (kind != b.GetKind()) {
            return false;
        }
        switch (kind) {
        case Kind::String:
            return a.AsString() == b.AsString();
        case Kind::Integer:
            return a.AsInteger() == b.AsInteger();
        case Kind::Boolean:
            return a.AsBoolean() == b.AsBoolean();
        default:
            return true;
        }
    }

private:
    static constexpr std::size_t kSharedString = 4;

    // The first four alternatives in the order of Kind.
    std::variant<std::monostate, std::string, std::int64_t, bool,
                 std::shared_ptr<const std::string>>
        _value;
};

/// An event's fields in insertion order; names are unique.
using EventFields = std::vector<std::pair<std::string, EventValue>>;

} // namespace Talvo::Kit::EventKit
