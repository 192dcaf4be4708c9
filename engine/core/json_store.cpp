/*
 * Turns save-file text into a StoreTable and back. Reading takes two steps: while nlohmann parses,
 * a callback notes which top-level keys come again, then the finished tree's members are converted
 * one by one without those keys. Parser errors and members of an unsupported type both leave as
 * StoreFormatError. Writing walks the table's entries and picks the JsonWriter call by the type
 * each value holds.
 */
#include "engine/core/json_store.h"

#include "engine/core/json_writer.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <limits>
#include <unordered_set>

namespace pulley {

namespace {

using Json = nlohmann::ordered_json;

StoreValue ToStoreValue(const std::string& key, const Json& value) {
    switch (value.type()) {
    case Json::value_t::null:
        return {};
    case Json::value_t::boolean:
        return value.get<bool>();
    case Json::value_t::string:
        return value.get<std::string>();
    case Json::value_t::number_integer:
        return value.get<std::int64_t>();
    // The parser gives every non-negative integer this type, so a plain 4 comes through here and
    // is stored signed, like -4. 9223372036854775807 still fits; 9223372036854775808 becomes a
    // double.
    case Json::value_t::number_unsigned: {
        // Past the signed 64-bit range the nearest double is kept, as for any integer beyond
        // 64 bits (the parser already reads those as floats).
        const auto unsignedValue = value.get<std::uint64_t>();
        if (unsignedValue > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) {
            return static_cast<double>(unsignedValue);
        }
        return static_cast<std::int64_t>(unsignedValue);
    }
    case Json::value_t::number_float: {
        const double d = value.get<double>();
        if (!std::isfinite(d)) {
            throw StoreFormatError("the number of member \"" + key +
                                   "\" is beyond the range of a 64-bit float");
        }
        return d;
    }
    default:
        throw StoreFormatError("member \"" + key + "\" holds " +
                               std::string(value.is_array() ? "an array" : "an object") +
                               ", which a store cannot hold");
    }
}

} // namespace

StoreTable ParseStoreJson(std::string_view text, std::vector<std::string>* repeatedKeys) {
    // The parser keeps one member per key, so repeats are seen as the keys go by.
    std::unordered_set<std::string> seen;
    std::vector<std::string> repeated;
    const Json::parser_callback_t noteKeys = [&](int depth, Json::parse_event_t event,
                                                 Json& parsed) {
        // Depth 1 means a member of the root object; keys of nested objects are deeper and may
        // repeat names freely. For a, b, b, a, a the list becomes b, a: order of first repeat,
        // each once.
        if (event == Json::parse_event_t::key && depth == 1) {
            std::string key = parsed.get<std::string>();
            if (!seen.insert(key).second &&
                std::find(repeated.begin(), repeated.end(), key) == repeated.end()) {
                repeated.push_back(std::move(key));
            }
        }
        // Returning false would drop the element from the tree.
        return true;
    };
    Json root;
    try {
        root = Json::parse(text.begin(), text.end(), noteKeys);
    } catch (const Json::exception& error) {
        // nlohmann's message names the place and the token; its "[json.exception...] " tag is
        // noise to a reader of the game's log.
        std::string what = error.what();
        if (what.rfind("[json.exception.", 0) == 0 && what.find("] ") != std::string::npos) {
            what = what.substr(what.find("] ") + 2);
        }
        throw StoreFormatError("not JSON: " + what);
    }
    // Needed before items(), which would also walk an array, with its indexes as keys.
    if (!root.is_object()) {
        throw StoreFormatError("the text is JSON but not an object");
    }
    StoreTable table;
    for (const auto& [key, value] : root.items()) {
        // Checked before converting, so a repeated key is left out even when its value is an array
        // that would otherwise throw.
        if (std::find(repeated.begin(), repeated.end(), key) == repeated.end()) {
            table.Set(key, ToStoreValue(key, value));
        }
    }
    // Reached only on success: a throw leaves the caller's list as it was, and a text without
    // repeats empties it.
    if (repeatedKeys != nullptr) {
        *repeatedKeys = std::move(repeated);
    }
    return table;
}

std::string WriteStoreJson(const StoreTable& table) {
    JsonWriter writer;
    writer.BeginObject();
    for (const auto& [key, value] : table.Entries()) {
        writer.Key(key);
        std::visit(
            [&writer](const auto& v) {
                using T = std::decay_t<decltype(v)>;
                if constexpr (std::is_same_v<T, std::monostate>) {
                    writer.Null();
                } else if constexpr (std::is_same_v<T, bool>) {
                    writer.Bool(v);
                } else if constexpr (std::is_same_v<T, std::string>) {
                    writer.String(v);
                } else if constexpr (std::is_same_v<T, float>) {
                    // Not widened to double: 0.1f is written as 0.1 here, but as
                    // 0.10000000149011612 through Float64.
                    writer.Float32(v);
                } else if constexpr (std::is_same_v<T, double>) {
                    writer.Float64(v);
                } else {
                    // Takes the remaining integer types; bool has its own branch above because it
                    // would convert silently to 1 or 0.
                    writer.Int(v);
                }
            },
            value.Get());
    }
    writer.EndObject();
    return writer.Text();
}

} // namespace pulley
