/*
 * Turns the text of a posted batch into rows, or throws BatchError for the first fault it meets.
 * ParseEventBatch parses the whole body while a callback watches for repeated names, checks the
 * outer shape, then hands each array element to ReadEvent. ReadEvent reads the strict fields
 * through helpers that throw, and ends with ReadPayload, which parses the value text as a second
 * JSON document and leaves fields empty instead of refusing. No state outlives a call, and one bad
 * event refuses the whole batch.
 */
#include "tools/analytics/event_batch.h"

#include <nlohmann/json.hpp>

#include <limits>
#include <set>

namespace skyqueue::analytics {

namespace {

using Json = nlohmann::json;

std::string Where(std::size_t index, std::string_view field) {
    return "event " + std::to_string(index) + " \"" + std::string(field) + "\"";
}

// The pointer refers into `event`, so it is valid only while that object lives. Null means the
// name is absent; a member whose value is JSON null still gives a pointer, and the callers decide
// what that means.
const Json* Member(const Json& event, const char* name) {
    const auto found = event.find(name);
    return found != event.end() ? &*found : nullptr;
}

std::string RequiredString(const Json& event, std::size_t index, const char* name) {
    const Json* field = Member(event, name);
    if (field == nullptr) {
        throw BatchError(Where(index, name) + " is missing");
    }
    // JSON null is refused here as well, but an empty string passes.
    if (!field->is_string()) {
        throw BatchError(Where(index, name) + " must be a string");
    }
    return field->get<std::string>();
}

std::optional<std::string> OptionalString(const Json& event, std::size_t index, const char* name) {
    const Json* field = Member(event, name);
    // Missing and null both become an empty optional, while "" stays a present, empty string.
    if (field == nullptr || field->is_null()) {
        return std::nullopt;
    }
    if (!field->is_string()) {
        throw BatchError(Where(index, name) + " must be a string or null");
    }
    return field->get<std::string>();
}

/// The value as a signed 64-bit integer, when it is an integer that fits.
std::optional<std::int64_t> AsInt64(const Json& value) {
    // The library holds a non-negative literal as unsigned, and is_number_integer is true for
    // unsigned values too, so this branch must come first. 9223372036854775807 passes;
    // 9223372036854775808 is one too large and gives nothing instead of wrapping to a negative
    // number.
    if (value.is_number_unsigned()) {
        const auto number = value.get<std::uint64_t>();
        if (number > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) {
            return std::nullopt;
        }
        return static_cast<std::int64_t>(number);
    }
    if (value.is_number_integer()) {
        return value.get<std::int64_t>();
    }
    // Floating-point numbers end here even when they are whole: 3.0 is not taken as 3.
    return std::nullopt;
}

std::int64_t Timestamp(const Json& event, std::size_t index) {
    const char* name = "local_ts_millis";
    const Json* field = Member(event, name);
    if (field == nullptr) {
        throw BatchError(Where(index, name) + " is missing");
    }
    const auto millis = AsInt64(*field);
    if (!millis) {
        throw BatchError(Where(index, name) + " must be a 64-bit integer");
    }
    return *millis;
}

/// What the payload says, when it is a JSON object; members of other kinds are left empty.
void ReadPayload(EventRow& row) {
    // With exceptions turned off, text that is not JSON yields a discarded value, which is not an
    // object, so a bare identifier simply leaves the payload fields empty.
    const Json payload = Json::parse(row.value, nullptr, false);
    if (!payload.is_object()) {
        return;
    }
    if (const Json* level = Member(payload, "levelId"); level != nullptr) {
        // A level that is not an integer, such as "3" or 3.5, leaves levelId empty and the event
        // is still accepted.
        row.levelId = AsInt64(*level);
    }
    if (const Json* win = Member(payload, "win"); win != nullptr && win->is_boolean()) {
        row.win = win->get<bool>();
    }
    const auto seconds = [&](const char* name) -> std::optional<double> {
        const Json* field = Member(payload, name);
        return field != nullptr && field->is_number() ? std::optional(field->get<double>())
                                                      : std::nullopt;
    };
    row.levelTimeSeconds = seconds("level_time");
    row.totalAppTimeSeconds = seconds("total_app_time");
    row.totalPlayedTimeSeconds = seconds("total_played_time");
}

EventRow ReadEvent(const Json& event, std::size_t index) {
    if (!event.is_object()) {
        throw BatchError("event " + std::to_string(index) + " must be an object");
    }
    EventRow row;
    row.eventType = RequiredString(event, index, "event_type");
    row.value = RequiredString(event, index, "value");
    row.installationId = RequiredString(event, index, "installation_id");
    row.localTsMillis = Timestamp(event, index);
    if (const Json* online = Member(event, "online"); online != nullptr && !online->is_null()) {
        if (!online->is_boolean()) {
            throw BatchError(Where(index, "online") + " must be a boolean or null");
        }
        row.online = online->get<bool>();
    }
    row.vendorId = OptionalString(event, index, "vendor_id");
    row.attributionId = OptionalString(event, index, "attribution_id");
    row.osVersion = OptionalString(event, index, "os_version");
    // This comes last because it reads row.value, which must be filled by then.
    ReadPayload(row);
    return row;
}

} // namespace

std::vector<EventRow> ParseEventBatch(std::string_view body) {
    // A repeated member name would make the event ambiguous (a JSON reader keeps one of them
    // silently): refuse it. One set of names per open object.
    std::vector<std::set<std::string>> names;
    std::string repeated;
    // The parser calls this as it goes: an opening brace pushes an empty set, a key is inserted
    // into the innermost set, and a closing brace pops it. So {"a":1,"b":{"a":2}} is fine, while
    // {"a":1,"a":2} records "a". Just the first repeated name is remembered, and returning true
    // keeps every value in the document.
    const Json::parser_callback_t watch = [&](int, Json::parse_event_t event, Json& parsed) {
        if (event == Json::parse_event_t::object_start) {
            names.emplace_back();
        } else if (event == Json::parse_event_t::object_end) {
            names.pop_back();
        } else if (event == Json::parse_event_t::key && !names.empty() &&
                   !names.back().insert(parsed.get<std::string>()).second && repeated.empty()) {
            repeated = parsed.get<std::string>();
        }
        return true;
    };
    Json document;
    try {
        document = Json::parse(body, watch);
    } catch (const Json::exception& error) { // a syntax error, or a number out of range
        std::string message = error.what();
        // The library's messages start with a bracketed tag, as in
        // "[json.exception.parse_error.101] parse error at ...". Erasing through "] " leaves the
        // readable part.
        if (const std::size_t tag = message.find("] "); tag != std::string::npos) {
            message.erase(0, tag + 2);
        }
        throw BatchError("not valid JSON: " + message);
    }
    // The finished document cannot show a repeat, since an object holds one member per name; the
    // size check below would count two "events" members as one.
    if (!repeated.empty()) {
        throw BatchError("the member \"" + repeated + "\" appears twice in one object");
    }
    if (!document.is_object()) {
        throw BatchError("the body must be a JSON object");
    }
    const Json* events = Member(document, "events");
    if (events == nullptr) {
        throw BatchError("the body has no \"events\" member");
    }
    if (document.size() != 1) {
        throw BatchError("the body's only member must be \"events\"");
    }
    if (!events->is_array()) {
        throw BatchError("\"events\" must be an array");
    }
    std::vector<EventRow> rows;
    rows.reserve(events->size());
    // An empty array is a valid batch and gives no rows.
    for (std::size_t index = 0; index < events->size(); ++index) {
        rows.push_back(ReadEvent((*events)[index], index));
    }
    return rows;
}

} // namespace skyqueue::analytics
