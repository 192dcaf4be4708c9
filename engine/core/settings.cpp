/*
 * Loads named settings from a JSON object, answers typed lookups and turns failures into one-line
 * SettingsError messages. LoadFile passes the file's text to FromJsonText, which accepts only an
 * object, so the lookups and Set can rely on _values being one. The integer, double and boolean
 * getters share one path: Find returns null for an absent name and the fallback is used, while a
 * value of the wrong type goes to ThrowWrongType, which does not return. Set writes into the same
 * object, so a later getter treats an override just like a value from the file.
 */
#include "engine/core/settings.h"

#include <fmt/format.h>

#include <limits>

namespace pulley {

namespace {

// nlohmann's messages start with "[json.exception.parse_error.101] "; the tag is noise to a reader.
std::string ParserMessage(const nlohmann::json::exception& error) {
    std::string message = error.what();
    // For "[json.exception.parse_error.101] text" the "] " is found at index 31, so 33 characters
    // go and "text" remains. A message without the expected prefix is kept whole, even if it
    // contains "] ".
    if (const std::size_t tagEnd = message.find("] ");
        message.starts_with("[json.exception.") && tagEnd != std::string::npos) {
        message.erase(0, tagEnd + 2);
    }
    // SettingsError promises a single line, so each line break becomes a space.
    for (char& c : message) {
        if (c == '\n' || c == '\r') {
            c = ' ';
        }
    }
    return message;
}

// Compact JSON text; bytes that are not UTF-8 (possible through Set) become U+FFFD, not an error.
std::string CompactText(const nlohmann::ordered_json& value) {
    // The -1 means no indentation or line breaks, and false keeps non-ASCII characters as UTF-8
    // instead of escapes. With the default strict handler, dump would throw on a bad byte, even
    // while an error message is being built.
    return value.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

} // namespace

Settings::Settings(nlohmann::ordered_json values, std::string sourceName)
    : _values(std::move(values))
    , _sourceName(std::move(sourceName)) {}

Settings Settings::Empty() {
    return Settings(nlohmann::ordered_json::object(), "");
}

Settings Settings::LoadFile(FileSystem& fileSystem, const std::filesystem::path& path) {
    std::string text;
    try {
        text = fileSystem.ReadFile(path);
    } catch (const FileError& error) {
        // Translated so that callers have one exception type to handle for both unreadable and
        // malformed files.
        throw SettingsError(
            fmt::format("settings file '{}' cannot be read: {}", path.string(), error.Reason()));
    }
    return FromJsonText(text, path.string());
}

Settings Settings::FromJsonText(std::string_view text, std::string_view sourceName) {
    nlohmann::ordered_json values;
    try {
        // Empty text fails here too, since it is not a JSON document.
        values = nlohmann::ordered_json::parse(text);
    } catch (const nlohmann::json::exception& error) { // parse errors and number overflow
        throw SettingsError(fmt::format("settings file '{}' is not valid JSON: {}", sourceName,
                                        ParserMessage(error)));
    }
    // An array or a bare number is valid JSON but has no named members, and Set's indexing by name
    // would throw on it.
    if (!values.is_object()) {
        throw SettingsError(fmt::format("settings file '{}' must hold a JSON object, not {}",
                                        sourceName, values.type_name()));
    }
    return Settings(std::move(values), std::string(sourceName));
}

std::optional<std::filesystem::path> Settings::ChoosePath(const std::optional<std::string>& flag,
                                                          const EnvironmentLookup& getEnv) {
    // The two sources treat emptiness differently: an empty flag is an error and does not fall
    // through to the environment, while an empty variable counts as unset.
    if (flag) {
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

// A member whose value is JSON null is still found: Has returns true, GetString gives "null" and
// GetInt throws instead of using its fallback. The pointer leads into _values, so do not keep it
// across a Set, which may move the members.
const nlohmann::ordered_json* Settings::Find(std::string_view name) const {
    const auto it = _values.find(name);
    return it == _values.end() ? nullptr : &*it;
}

void Settings::ThrowWrongType(std::string_view name, std::string_view expected,
                              const nlohmann::ordered_json& value) const {
    const std::string where =
        _sourceName.empty() ? std::string() : fmt::format(" in '{}'", _sourceName);
    // A long value is cut so the message stays a readable line.
    constexpr std::size_t kShownLength = 60;
    std::string shown = CompactText(value);
    if (shown.size() > kShownLength) {
        std::size_t cut = kShownLength;
        // UTF-8 continuation bytes have the form 10xxxxxx. If a three-byte character occupies
        // bytes 58 to 60, the cut steps back from 60 to 58 and the whole character is dropped.
        // Reading shown[cut] is in bounds because the text is longer than the limit.
        while (cut > 0 && (static_cast<unsigned char>(shown[cut]) & 0xC0) == 0x80) {
            --cut; // not inside a UTF-8 sequence
        }
        shown = shown.substr(0, cut) + "...";
    }
    throw SettingsError(
        fmt::format("setting '{}'{} must be {}, not {}", name, where, expected, shown));
}

bool Settings::Has(std::string_view name) const {
    return Find(name) != nullptr;
}

std::string Settings::GetString(std::string_view name) const {
    const nlohmann::ordered_json* value = Find(name);
    if (value == nullptr) {
        return "";
    }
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
    // The parser stores non-negative integers as unsigned, and is_number_integer is true for those
    // as well, so this test must come first. Otherwise 9223372036854775808 would reach the signed
    // read below and come out negative.
    if (value->is_number_unsigned()) {
        const auto number = value->get<std::uint64_t>();
        if (number > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) {
            ThrowWrongType(name, "an integer within 64-bit range", *value);
        }
        return static_cast<std::int64_t>(number);
    }
    // A number written as 3.0 is a float and is refused, not truncated. An integer too large even
    // for 64 unsigned bits is parsed as a float, so it ends here too.
    if (!value->is_number_integer()) {
        ThrowWrongType(name, "an integer", *value);
    }
    return value->get<std::int64_t>();
}

double Settings::GetDouble(std::string_view name, double fallback) const {
    const nlohmann::ordered_json* value = Find(name);
    if (value == nullptr) {
        return fallback;
    }
    // Integers pass as well, so 5 reads as 5.0; above 2^53 they may be rounded.
    if (!value->is_number()) {
        ThrowWrongType(name, "a number", *value);
    }
    return value->get<double>();
}

bool Settings::GetBool(std::string_view name, bool fallback) const {
    const nlohmann::ordered_json* value = Find(name);
    if (value == nullptr) {
        return fallback;
    }
    // There is no conversion from 0, 1 or the string "true".
    if (!value->is_boolean()) {
        ThrowWrongType(name, "true or false", *value);
    }
    return value->get<bool>();
}

// The text is stored as a string and never parsed, so after Set("X", "5") a GetInt("X") throws.
// Replacing a setting replaces its type too.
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
    for (const auto& item : _values.items()) {
        names.push_back(item.key());
    }
    return names;
}

} // namespace pulley
