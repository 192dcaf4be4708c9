// JsonWriter: compact JSON text with the exact number and string rules of the game's files and
// wire bodies.
//
// Library writers differ from these rules in small ways (escapes of '/', U+0085, U+2028 and
// U+2029, the shortest float form, exponent spelling), and every difference changes bytes on disk
// or on the wire, so the game writes its own:
//   - strings: '"' and '\' escaped with a backslash; U+0008, U+0009, U+000A, U+000C, U+000D as
//     \b \t \n \f \r; every other character below U+0020 and U+0085, U+2028, U+2029 as \u and four
//     lower-case hex digits; everything else as it is, in UTF-8;
//   - 32-bit floats: 7 significant digits when that text reads back to the same float, else 9;
//   - 64-bit floats: 15 significant digits when that text reads back to the same double, else 17;
//     for both, trailing zeros of the fraction dropped, a tie at the last kept digit rounded away
//     from zero, exponent form ("E", a sign, at least two digits) when the decimal exponent is -5
//     or lower or not lower than the digit count used, ".0" appended when the text has neither
//     '.' nor 'E', and negative zero written 0.0;
//   - integers in plain decimal; true, false and null.
// Output is compact: no blank anywhere between tokens.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace pulley {

/// A value JSON cannot hold (NaN, an infinity, text that is not UTF-8), or a writer used out of
/// order (a value where a key is due).
class JsonWriteError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

/// The text of a 32-bit float by the rules above (42 -> "42.0", 1e-5 -> "1E-05").
/// Throws JsonWriteError for NaN and infinities.
std::string FormatJsonFloat32(float value);
/// The text of a 64-bit float by the rules above. Throws JsonWriteError for NaN and infinities.
std::string FormatJsonFloat64(double value);
/// Appends `text` as a quoted JSON string with the escapes above. Throws JsonWriteError when
/// `text` is not valid UTF-8 (nothing is appended then).
void AppendJsonString(std::string& out, std::string_view text);

/// Builds one compact JSON text token by token. Object members are a Key followed by one value.
///
///   JsonWriter w;
///   w.BeginObject(); w.Key("Level_demo_level_level"); w.Int(4); w.EndObject();
///   w.Text() == R"({"Level_demo_level_level":4})"
///
/// Misuse (a value where a key is due, unbalanced ends) throws JsonWriteError.
class JsonWriter {
public:
    void BeginObject();
    void EndObject();
    void BeginArray();
    void EndArray();
    void Key(std::string_view name);

    void String(std::string_view text);
    void Int(std::int64_t value);
    void Float32(float value);
    void Float64(double value);
    void Bool(bool value);
    void Null();

    /// The text written so far. Throws JsonWriteError while an object or array is still open.
    const std::string& Text() const;

private:
    enum class Scope { Object, Array };
    struct Frame {
        Scope scope;
        bool empty = true;
        bool keyPending = false; // a Key was written and its value is due
    };

    void BeforeValue();
    void AfterToken();

    std::string _text;
    std::vector<Frame> _frames;
    bool _rootWritten = false;
};

} // namespace pulley
