/*
 * Lists, reads, sets and removes entries of one save file, and parses the typed values that a set
 * takes. Each command first reads the file itself through ReadStore, so damage is reported before
 * the game's own store class gets to open it. The two changing commands then go on to ChangeStore,
 * which opens that class, applies one change and saves. File, format and value errors caught on
 * the way leave as KitError.
 */
#include "app/skyqueue-kit/save_commands.h"

#include "app/skyqueue-kit/kit_error.h"
#include "app/skyqueue-kit/value_text.h"
#include "engine/core/files.h"
#include "engine/core/json_store.h"
#include "template/progress/data_manager_impl.h"

#include <charconv>
#include <cmath>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace skyqueue::kit {

namespace {

using Talvo::PrototypeTemplate::DataManagerImpl;

// The extension is appended to the name as text, so a dot in a store name stays part of it: "a.b"
// keeps its ".b".
std::filesystem::path StorePath(const StoreLocation& location) {
    return location.dataDir / (location.store + std::string(DataManagerImpl::Extension));
}

void CheckStoreName(const std::string& store) {
    // A slash could lead out of the data folder, and a leading one would make the path join drop
    // dataDir altogether. A NUL would end the path early in system calls that take C strings.
    if (store.empty() || store.find('/') != std::string::npos ||
        store.find('\0') != std::string::npos) {
        throw KitError("bad store name '" + store + "': give the bare name, as proto_demo_data");
    }
}

// The file's table; nullopt when there is no file. A damaged file is reported, never touched
// (the game itself would move it aside).
std::optional<pulley::StoreTable> ReadStore(pulley::FileSystem& fileSystem,
                                            const StoreLocation& location) {
    CheckStoreName(location.store);
    const std::filesystem::path path = StorePath(location);
    std::optional<std::string> text;
    try {
        text = pulley::ReadTextFile(fileSystem, path);
    } catch (const pulley::FileError& error) {
        throw KitError(error.what());
    }
    // No file is not yet an error: SaveSet carries on from here, while RequireStore turns the
    // nullopt into one.
    if (!text) {
        return std::nullopt;
    }
    // The parse can succeed with repeated keys and only note them here, so they need their own
    // check after it.
    std::vector<std::string> repeatedKeys;
    pulley::StoreTable table;
    try {
        table = pulley::ParseStoreJson(*text, &repeatedKeys);
    } catch (const pulley::StoreFormatError& error) {
        throw KitError("damaged save file " + path.string() + ": " + error.what() +
                       " (left as it is)");
    }
    if (!repeatedKeys.empty()) {
        // The game would drop the key; a listing without it would hide the damage.
        throw KitError("damaged save file " + path.string() + ": key '" +
                       PrintableText(repeatedKeys.front()) +
                       "' is given more than once (left as it is)");
    }
    return table;
}

pulley::StoreTable RequireStore(pulley::FileSystem& fileSystem, const StoreLocation& location) {
    std::optional<pulley::StoreTable> table = ReadStore(fileSystem, location);
    if (!table) {
        throw KitError("store '" + location.store + "' has no save file at " +
                       StorePath(location).string());
    }
    // Returning *table alone would copy the whole table, because the automatic move on return
    // covers a local variable but not what an optional holds.
    return std::move(*table);
}

// [[noreturn]] lets the compiler see that code after a caller's missing-key branch runs only when
// the key exists.
[[noreturn]] void MissingKey(const StoreLocation& location, const std::string& key) {
    throw KitError("store '" + location.store + "' has no key '" + PrintableText(key) + "'");
}

// Changes the store the way the game does: through its save store, which writes the file
// atomically with the game's number and string rules.
template <class Change>
void ChangeStore(pulley::FileSystem& fileSystem, const StoreLocation& location, Change change) {
    try {
        DataManagerImpl store(location.store,
                              pulley::PersistentDataFolder(fileSystem, location.dataDir),
                              DataManagerImpl::SaveFailure::Throw);
        change(store);
        // Reached only if the change did not throw, so a value the store rejects skips this save.
        store.SaveData();
    } catch (const pulley::FileError& error) {
        throw KitError(error.what());
    } catch (const std::invalid_argument& error) {
        throw KitError(std::string("bad value: ") + error.what());
    }
}

} // namespace

void SaveList(pulley::FileSystem& fileSystem, const StoreLocation& location, std::ostream& out) {
    const pulley::StoreTable table = RequireStore(fileSystem, location);
    // The whole listing is built before anything is written, so an exception on the way leaves
    // `out` untouched. Tabs and newlines inside a key come out escaped, which keeps each entry to
    // one line with key, kind and value split by tabs.
    std::string lines;
    for (const auto& [key, value] : table.Entries()) {
        lines += PrintableText(key) + "\t" + KindAndValue(value) + "\n";
    }
    out << lines;
}

void SaveGet(pulley::FileSystem& fileSystem, const StoreLocation& location, const std::string& key,
             std::ostream& out) {
    const pulley::StoreTable table = RequireStore(fileSystem, location);
    const pulley::StoreValue* value = table.Find(key);
    if (value == nullptr) {
        MissingKey(location, key);
    }
    out << KindAndValue(*value) << "\n";
}

void SaveSet(pulley::FileSystem& fileSystem, const StoreLocation& location, const std::string& key,
             pulley::StoreValue value) {
    ReadStore(fileSystem, location); // reports a damaged file instead of moving it aside
    // ChangeStore calls the change exactly once, which is what makes moving the captured value out
    // of it correct.
    ChangeStore(fileSystem, location,
                [&](DataManagerImpl& store) { store.SetData(key, std::move(value)); });
}

void SaveRemove(pulley::FileSystem& fileSystem, const StoreLocation& location,
                const std::string& key) {
    const pulley::StoreTable table = RequireStore(fileSystem, location);
    // Checked before ChangeStore, so an unknown key ends in an error without the file being
    // rewritten.
    if (!table.Contains(key)) {
        MissingKey(location, key);
    }
    ChangeStore(fileSystem, location, [&](DataManagerImpl& store) { store.RemoveData(key); });
}

pulley::StoreValue ParseIntValue(const std::string& text) {
    std::int32_t value = 0;
    // from_chars stops at the first character that does not fit, so the end pointer must be
    // compared too: "12x" yields 12 but stops at the x and is refused. "2147483648" is one past
    // the largest value and fails with an out-of-range code. Leading spaces and a plus sign are
    // refused as well.
    const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || result.ec != std::errc() || result.ptr != text.data() + text.size()) {
        throw KitError("bad --int value '" + text + "': expected a 32-bit integer");
    }
    return value;
}

pulley::StoreValue ParseFloatValue(const std::string& text) {
    float value = 0.0f;
    // from_chars accepts "inf" and "nan" as floats, which is why isfinite is tested on top of the
    // error code. "1e39" is beyond the float range and already fails in the conversion.
    const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || result.ec != std::errc() || result.ptr != text.data() + text.size() ||
        !std::isfinite(value)) {
        throw KitError("bad --float value '" + text + "': expected a finite 32-bit float");
    }
    return value;
}

// Only these two lower-case words pass; "True" and "1" are refused.
pulley::StoreValue ParseBoolValue(const std::string& text) {
    if (text == "true") {
        return true;
    }
    if (text == "false") {
        return false;
    }
    throw KitError("bad --bool value '" + text + "': expected true or false");
}

} // namespace skyqueue::kit
