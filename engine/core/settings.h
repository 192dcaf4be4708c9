// Settings: named values from an optional JSON file, such as "AttributionDevKey" or
// "AndroidSdkInt".
//
// The file is one flat JSON object whose member names are the setting names. The game runs without
// one; a missing setting reads as its fallback ("" for strings, which the program passes on as is).
#pragma once

#include "engine/core/data_folder.h"
#include "engine/core/file_system.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace pulley {

/// A settings file that cannot be used, or a setting of the wrong type; the message is one line
/// naming the file, and the setting and the place where it can, but never a value or an excerpt
/// of the file (settings hold keys and tokens).
class SettingsError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class Settings {
public:
    /// No settings at all.
    static Settings Empty();
    /// Reads and parses the file. Throws SettingsError when it cannot be read (missing included),
    /// is not valid JSON or does not hold a JSON object.
    static Settings LoadFile(FileSystem& fileSystem, const std::filesystem::path& path);
    /// Parses `text`; `sourceName` names it in error messages (normally the file's path).
    static Settings FromJsonText(std::string_view text, std::string_view sourceName);

    /// The settings file to load: `flag` (the --settings option) when given, else
    /// $SKYQUEUE_SETTINGS when set and non-empty, else none. Throws SettingsError for an empty
    /// flag.
    static std::optional<std::filesystem::path> ChoosePath(const std::optional<std::string>& flag,
                                                           const EnvironmentLookup& getEnv);
    /// The same, from the real environment.
    static std::optional<std::filesystem::path> ChoosePath(const std::optional<std::string>& flag);

    /// The file (or other source) the settings came from; "" for Empty().
    const std::string& SourceName() const { return _sourceName; }

    bool Has(std::string_view name) const;
    /// A string setting as itself, any other value as its compact JSON text (`42`, `true`,
    /// `[1,2]`), a missing one as "".
    std::string GetString(std::string_view name) const;
    /// `fallback` when missing; SettingsError when not a JSON integer or out of range.
    std::int64_t GetInt(std::string_view name, std::int64_t fallback) const;
    /// `fallback` when missing; SettingsError when not a JSON number.
    double GetDouble(std::string_view name, double fallback) const;
    /// `fallback` when missing; SettingsError when not true or false.
    bool GetBool(std::string_view name, bool fallback) const;

    /// Adds or replaces a setting (tests, command-line overrides). A new name goes last.
    void Set(std::string_view name, std::string_view value);
    void Set(std::string_view name, const char* value) { Set(name, std::string_view(value)); }
    void Set(std::string_view name, std::int64_t value);
    void Set(std::string_view name, int value) { Set(name, static_cast<std::int64_t>(value)); }
    void Set(std::string_view name, double value);
    void Set(std::string_view name, bool value);

    /// The setting names in file order, then those added by Set.
    std::vector<std::string> Names() const;

private:
    Settings(nlohmann::ordered_json values, std::string sourceName);

    const nlohmann::ordered_json* Find(std::string_view name) const;
    /// "setting '<name>' in '<file>' must be <expected>, not <found>".
    [[noreturn]] void ThrowWrongType(std::string_view name, std::string_view expected,
                                     std::string_view found) const;

    nlohmann::ordered_json _values;
    std::string _sourceName;
};

} // namespace pulley
