// StoreValue: one value of a key/value save store, and the numeric conversions readers apply.
//
// Code writes 32-bit integers and floats; a file read back gives 64-bit integers and floats (JSON
// keeps no width). Readers therefore convert whatever they find to their own type with
// ConvertToInt32 / ConvertToFloat32 / ConvertToBoolean, which accept both widths.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <variant>

namespace pulley {

enum class StoreValueKind { Null, Int32, Int64, Float32, Float64, Boolean, String };

/// "int" (both widths), "float" (both widths), "bool", "string" or "null".
std::string_view StoreValueKindName(StoreValueKind kind);

/// A value that cannot become the type a reader asked for (out of range, not a number).
class StoreConversionError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class StoreValue {
public:
    using Variant =
        std::variant<std::monostate, std::int32_t, std::int64_t, float, double, bool, std::string>;

    /// Null.
    StoreValue() = default;
    StoreValue(std::int32_t value)
        : _value(value) {}
    StoreValue(std::int64_t value)
        : _value(value) {}
    StoreValue(float value)
        : _value(value) {}
    StoreValue(double value)
        : _value(value) {}
    StoreValue(bool value)
        : _value(value) {}
    StoreValue(std::string value)
        : _value(std::move(value)) {}
    StoreValue(std::string_view value)
        : _value(std::string(value)) {}
    StoreValue(const char* value)
        : _value(std::string(value)) {}

    StoreValueKind Kind() const { return static_cast<StoreValueKind>(_value.index()); }
    bool IsNull() const { return Kind() == StoreValueKind::Null; }
    /// True for either integer width.
    bool IsInteger() const;
    /// True for either float width.
    bool IsFloat() const;

    /// The value as exactly T; throws std::bad_variant_access when it holds another kind.
    template <class T>
    const T& As() const {
        return std::get<T>(_value);
    }
    const Variant& Get() const { return _value; }

    /// Same kind and same value (floats compared by value, so 0.0 == -0.0; NaN never occurs).
    friend bool operator==(const StoreValue&, const StoreValue&) = default;

private:
    Variant _value;
};

/// Integers in range as they are; floats rounded to the nearest integer (a tie to the even one)
/// when in range; booleans as 1 or 0; a string holding a decimal integer in range. Throws
/// StoreConversionError otherwise (out of range, NaN, another string, null).
std::int32_t ConvertToInt32(const StoreValue& value);
/// Numbers converted to the nearest float (a 64-bit float beyond the float range is an error);
/// booleans as 1 or 0; a string holding a decimal number. Throws StoreConversionError otherwise.
float ConvertToFloat32(const StoreValue& value);
/// Booleans as they are; numbers: true unless zero; the strings "true" and "false" in any case.
/// Throws StoreConversionError otherwise.
bool ConvertToBoolean(const StoreValue& value);

} // namespace pulley
