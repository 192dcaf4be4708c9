/*
 * Loads settings from JSON text, answers typed lookups and words the errors for both. LoadFile
 * reads the file and hands its text to FromJsonText, which follows the parser with a callback so
 * that a syntax error can name the top-level member it struck. The typed getters go through Find
 * and then check the stored JSON type, because a value keeps the type it was parsed or Set with.
 * Messages are put together from names, kinds of value and the parser's own words.
 */
#include "engine/core/settings.h"

#include <fmt/format.h>

#include <limits>

namespace pulley {

namespace {

// A setting's name as a message shows it: from the file, so without control characters (one
// line) and cut when long.
std::string ShownName(std::string_view name) {
    constexpr std::size_t kShownLength = 60;
    std::string shown(name.substr(0, kShownLength));
    if (name.size() > kShownLength) {
        std::size_t cut = kShownLength;
        while (cut > 0 && (static_cast<unsigned char>(shown[cut]) & 0xC0) == 0x80) {
            --cut; // not inside a UTF-8 sequence
        }
        shown = shown.substr(0, cut) + "...";
    }
    for (char& c : shown) {
        // The cast matters: where plain char is signed, the bytes of a UTF-8 letter are negative
        // and would count as control characters. As unsigned they are 0x80 or more and pass
        // unchanged.
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) {
            c = '?';
        }
    }
    return shown;
}

// Where the parser is among the top-level members: the member whose value it is reading, and the
// last one it finished.
struct MemberPlace {
    std::string reading;
    // True from a member's name until its value ends. Outside that span `reading` has been moved
    // from and must not be shown.
    bool readingValue = false;
    std::string finished;

    std::string Describe(std::string_view parserMessage) const {
        // A failing ':' after a string means the string may not be a name at all (a value put
        // where a name belongs): it is not shown.
        const bool nameUnsure =
            parserMessage.find("while parsing object separator") != std::string_view::npos;
        // The parser reports a name before it looks for the ':', so in {"a": 1, "b" 2} `reading`
        // is already "b" when the separator fails. The message then falls back to the last
        // finished member: ", after the member 'a'".
        if (readingValue && !nameUnsure) {
            return fmt::format(", in the value of '{}'", ShownName(reading));
        }
        if (!finished.empty()) {
            return fmt::format(", after the member '{}'", ShownName(finished));
        }
        // The error came before any member was finished, so there is no place to name.
        return "";
    }
};

// nlohmann's message without its "[json.exception.parse_error.101] " tag and without the
// excerpt of the text it read last, which may be a key or a token of the file.
std::string ParserMessage(const nlohmann::json::exception& error) {
    if (dynamic_cast<const nlohmann::json::parse_error*>(&error) == nullptr) {
        return "a number is beyond the range of a JSON number"; // the only other parse failure
    }
    std::string message = error.what();
    // Both the tag's start and its end must be found; a message of another shape keeps its full
    // text.
    if (const std::size_t tagEnd = message.find("] ");
        message.starts_with("[json.exception.") && tagEnd != std::string::npos) {
        message.erase(0, tagEnd + 2);
    }
    // Erases to the end of the message, so whatever the parser added after the excerpt goes too.
    // The words "while parsing ..." stand before it and survive, which MemberPlace::Describe
    // relies on.
    if (const std::size_t excerpt = message.find("; last read: "); excerpt != std::string::npos) {
        message.erase(excerpt);
    }
    for (char& c : message) {
        if (c == '\n' || c == '\r') {
            c = ' ';
        }
    }
    return message;
}

// Compact JSON text; bytes that are not UTF-8 (possible through Set) become U+FFFD, not an error.
std::string CompactText(const nlohmann::ordered_json& value) {
    return value.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

// What a value is, for an error that must not show the value itself (it may be a secret).
std::string_view KindOf(const nlohmann::ordered_json& value) {
    switch (value.type()) {
    case nlohmann::ordered_json::value_t::null:
        return "null";
    case nlohmann::ordered_json::value_t::boolean:
        return "a boolean";
    case nlohmann::ordered_json::value_t::string:
        return "a string";
    case nlohmann::ordered_json::value_t::number_integer:
    case nlohmann::ordered_json::value_t::number_unsigned:
        return "an integer";
    // The parser picks this type by how the number is written, so 5.0 and 5e0 land here although
    // they are whole.
    case nlohmann::ordered_json::value_t::number_float:
        return "a number with a fraction or an exponent";
    case nlohmann::ordered_json::value_t::array:
        return "an array";
    case nlohmann::ordered_json::value_t::object:
        return "an object";
    default:
        return "another kind of value";
    }
}

} // namespace

Settings::Settings(nlohmann::ordered_json values, std::string sourceName)
    : _values(std::move(values))
    , _sourceName(std::move(sourceName)) {}

Settings Settings::Empty() {
    // The empty source name makes ThrowWrongType leave out the " in '...'" part of its message.
    return Settings(nlohmann::ordered_json::object(), "");
}

Settings Settings::LoadFile(FileSystem& fileSystem, const std::filesystem::path& path) {
    std::string text;
    try {
        text = fileSystem.ReadFile(path);
    } catch (const FileError& error) {
        // Turns the file system's error into the one type that callers of this class handle.
        // Parsing stays outside the try, since FromJsonText already throws SettingsError.
        throw SettingsError(
            fmt::format("settings file '{}' cannot be read: {}", path.string(), error.Reason()));
    }
    return FromJsonText(text, path.string());
}

Settings Settings::FromJsonText(std::string_view text, std::string_view sourceName) {
    MemberPlace place;
    // The callback just watches: it returns true on each path, because false would make the parser
    // drop the value. It captures `place` by reference, so the catch block below still sees how
    // far parsing came.
    const nlohmann::ordered_json::parser_callback_t follow =
        [&place](int depth, nlohmann::ordered_json::parse_event_t event,
                 nlohmann::ordered_json& parsed) {
            using Event = nlohmann::ordered_json::parse_event_t;
            // Members of the outer object report depth 1, and so does the end of an object or
            // array that is a member's value. In {"a": {"b": 1}} the name "b" comes at depth 2 and
            // is passed over, so an error inside the inner object is placed in the value of 'a'.
            if (depth != 1) {
                return true;
            }
            if (event == Event::key) {
                place.reading = parsed.get<std::string>();
                place.readingValue = true;
            } else if (event == Event::value || event == Event::object_end ||
                       event == Event::array_end) {
                // Moving the name out is fine because the next key event assigns `reading` afresh.
                place.finished = std::move(place.reading);
                place.readingValue = false;
            }
            return true;
        };
    nlohmann::ordered_json values;
    try {
        values = nlohmann::ordered_json::parse(text, follow);
    } catch (const nlohmann::json::exception& error) { // parse errors and number overflow
        const std::string message = ParserMessage(error);
        // Describe gets the shortened message, the same text the user sees, and looks in it for
        // the separator wording.
        throw SettingsError(fmt::format("settings file '{}' is not valid JSON: {}{}", sourceName,
                                        message, place.Describe(message)));
    }
    // Valid JSON may also be a bare array, number or string. The text `[1]` parses without error
    // and is refused here, with its type named but not its content.
    if (!values.is_object()) {
        throw SettingsError(fmt::format("settings file '{}' must hold a JSON object, not {}",
                                        sourceName, values.type_name()));
    }
    return Settings(std::move(values), std::string(sourceName));
}

std::optional<std::filesystem::path> Settings::ChoosePath(const std::optional<std::string>& flag,
                                                          const EnvironmentLookup& getEnv) {
    if (flag) {
        // An empty flag is an error and does not fall through to the environment, while an empty
        // environment variable counts as unset. getEnv is not called at all when a flag is given.
        if (flag->empty()) {
            throw SettingsError("--settings needs a file name, not an empty string");
        }
        return std::filesystem::path(*flag);
    }
    if (const std::optional<std::string> fromEnvironment = getEnv("SKYQUEUE_SETTINGS");
        fromEnvironment && !fromEnvironment->empty()) {
        return std::filesystem::path(*fromEnvironment);
    }
    return std::nullopt;
}

std::optional<std::filesystem::path> Settings::ChoosePath(const std::optional<std::string>& flag) {
    return ChoosePath(flag, &ReadProcessEnvironment);
}

// The pointer refers into _values, so it must not be kept across a Set, which may move the
// members. A member whose value is JSON null is still found: Has returns true for it, GetString
// gives "null", and the typed getters throw instead of using the fallback.
const nlohmann::ordered_json* Settings::Find(std::string_view name) const {
    const auto it = _values.find(name);
    return it == _values.end() ? nullptr : &*it;
}

void Settings::ThrowWrongType(std::string_view name, std::string_view expected,
                              std::string_view found) const {
    // The value itself is never shown: a setting may be a key or a token.
    const std::string where =
        _sourceName.empty() ? std::string() : fmt::format(" in '{}'", _sourceName);
    throw SettingsError(
        fmt::format("setting '{}'{} must be {}, not {}", ShownName(name), where, expected, found));
}

bool Settings::Has(std::string_view name) const {
    return Find(name) != nullptr;
}

std::string Settings::GetString(std::string_view name) const {
    const nlohmann::ordered_json* value = Find(name);
    if (value == nullptr) {
        return "";
    }
    // A string is returned without going through CompactText, which would add quotes and escapes.
    if (value->is_string()) {
        return value->get<std::string>();
    }
    return CompactText(*value);
}

std::int64_t Settings::GetInt(std::string_view name, std::int64_t fallback) const {
    const nlohmann::ordered_json* value = Find(name);
    if (value == nullptr) {
        return fallback;
    }
    // Must come before the is_number_integer test, which is true for unsigned values as well. The
    // parser stores non-negative integers as unsigned, and reading 9223372036854775808 straight
    // into an int64 would wrap to a negative number. Here it throws, while 9223372036854775807
    // still passes.
    if (value->is_number_unsigned()) {
        const auto number = value->get<std::uint64_t>();
        if (number > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) {
            ThrowWrongType(name, "an integer within 64-bit range", "a larger one");
        }
        return static_cast<std::int64_t>(number);
    }
    // Whole numbers written as 5.0 are refused too. ThrowWrongType does not return, so the read
    // below sees a signed integer.
    if (!value->is_number_integer()) {
        ThrowWrongType(name, "an integer", KindOf(*value));
    }
    return value->get<std::int64_t>();
}

double Settings::GetDouble(std::string_view name, double fallback) const {
    const nlohmann::ordered_json* value = Find(name);
    if (value == nullptr) {
        return fallback;
    }
    // Integers are accepted as well: 3 reads as 3.0. Beyond 2^53 an integer may be rounded to the
    // nearest double.
    if (!value->is_number()) {
        ThrowWrongType(name, "a number", KindOf(*value));
    }
    return value->get<double>();
}

bool Settings::GetBool(std::string_view name, bool fallback) const {
    const nlohmann::ordered_json* value = Find(name);
    if (value == nullptr) {
        return fallback;
    }
    // Nothing is converted: the number 1 and the string "true" both throw.
    if (!value->is_boolean()) {
        ThrowWrongType(name, "true or false", KindOf(*value));
    }
    return value->get<bool>();
}

// Stores a JSON string whatever the text looks like. After Set(name, "5") GetString works, but
// GetInt throws; an override meant for a typed getter needs the overload of that type.
void Settings::Set(std::string_view name, std::string_view value) {
    _values[std::string(name)] = std::string(value);
}

void Settings::Set(std::string_view name, std::int64_t value) {
    _values[std::string(name)] = value;
}

void Settings::Set(std::string_view name, double value) {
    _values[std::string(name)] = value;
}

void Settings::Set(std::string_view name, bool value) {
    _values[std::string(name)] = value;
}

std::vector<std::string> Settings::Names() const {
    std::vector<std::string> names;
    names.reserve(_values.size());
    // The names are copied, so the result stays valid after later calls to Set.
    for (const auto& item : _values.items()) {
        names.push_back(item.key());
    }
    return names;
}

} // namespace pulley
