/*
 * Converts between event files and their JSON batch body. To write, ParseBatchBody runs nlohmann's
 * SAX parser over the text with a BodyReader, which tracks its nesting depth, gathers one event's
 * fields at a time and stops the parse at the first thing it does not accept. The finished events
 * are then encoded and replace the target file atomically, so a refused body leaves an existing
 * file alone. To dump, the file is read, decoded and printed as one line.
 */
#include "app/skyqueue-kit/events_commands.h"

#include "app/skyqueue-kit/kit_error.h"
#include "engine/core/files.h"
#include "engine/core/nrbf_format.h"
#include "event-kit/event_file.h"
#include "event-kit/event_sender.h"

#include <nlohmann/json.hpp>

#include <limits>
#include <optional>
#include <ostream>

namespace skyqueue::kit {

namespace {

using Talvo::Kit::EventKit::Event;
using Talvo::Kit::EventKit::EventFields;
using Talvo::Kit::EventKit::EventValue;

// Reads a batch body token by token, so that anything outside the stored kinds, a repeated key
// or a stray member is refused with its place, never silently changed.
class BodyReader final : public nlohmann::json::json_sax_t {
public:
    // Holds complete events only, so its size is also the zero-based number of the event being
    // read, as used in the message about a repeated field.
    std::vector<Event> events;
    // Set by each callback that returns false, which is what makes the parser stop; ParseBatchBody
    // puts the text into its KitError.
    std::string error;

    bool null() override { return Value(nullptr); }
    bool boolean(bool value) override { return Value(value); }
    bool number_integer(number_integer_t value) override { return Value(std::int64_t{value}); }
    // The parser delivers non-negative integers here and negative ones to number_integer, so the
    // range check is needed only here: 9223372036854775807 passes and 9223372036854775808 is
    // refused.
    bool number_unsigned(number_unsigned_t value) override {
        if (value > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) {
            return Fail("the integer " + std::to_string(value) + " does not fit in 64 bits");
        }
        return Value(static_cast<std::int64_t>(value));
    }
    bool number_float(number_float_t, const string_t& text) override {
        return Fail("the number " + text +
                    " is not an integer (events hold strings, "
                    "integers, booleans and null)");
    }
    bool string(string_t& value) override { return Value(EventValue(std::move(value))); }
    bool binary(binary_t&) override { return Fail("binary values are not JSON text"); }

    bool start_object(std::size_t) override {
        // The switch sees the depth before the increment, the message below sees it after. An
        // object opened at depth 1 stands where the array belongs, and _depth is 2 by the time the
        // text is chosen.
        switch (_depth++) {
        case 0:
            return true;
        case 2:
            _fields.clear();
            return true;
        default:
            return Fail(_depth == 2 ? "\"events\" must be an array" : "a field holds an object");
        }
    }
    bool key(string_t& name) override {
        if (_depth == 1) {
            if (name != "events" || _sawEvents) {
                return Fail(_sawEvents
                                ? "\"events\" appears twice"
                                : "the body's only member is \"events\", not \"" + name + "\"");
            }
            _sawEvents = true;
            return true;
        }
        // Keys past depth 1 belong to an event, since an array has none. EventFields is a sequence
        // that would accept both copies of a name, so each earlier field is compared.
        for (const auto& field : _fields) {
            if (field.first == name) {
                return Fail("event " + std::to_string(events.size()) + " has the field \"" + name +
                            "\" twice");
            }
        }
        _key = std::move(name);
        return true;
    }
    bool end_object() override {
        // Depth 2 after the decrement means an event has closed, depth 0 that the body has. The
        // count is tested before the push, so a batch of exactly the maximum passes and one more
        // event is refused.
        if (--_depth == 2) {
            if (events.size() ==
                static_cast<std::size_t>(
                    Talvo::Kit::EventKit::EventSender::MaximumNumberOfEventsPersisted)) {
                return Fail("an event file holds at most 300 events");
            }
            events.push_back(Event::FromFields(std::move(_fields)));
            _fields.clear();
        } else if (_depth == 0 && !_sawEvents) {
            return Fail("the body has no \"events\" member");
        }
        return true;
    }
    bool start_array(std::size_t) override {
        if (_depth != 1) {
            return Fail(_depth == 0   ? "the body must be an object"
                        : _depth == 2 ? "an event must be an object"
                                      : "a field holds an array");
        }
        ++_depth;
        return true;
    }
    bool end_array() override {
        --_depth;
        return true;
    }
    bool parse_error(std::size_t position, const std::string&,
                     const nlohmann::json::exception& exception) override {
        // what() begins with a tag such as "[json.exception.parse_error.101] "; only the text
        // after it is kept.
        std::string message = exception.what();
        if (const std::size_t tag = message.find("] "); tag != std::string::npos) {
            message.erase(0, tag + 2);
        }
        error = "not valid JSON at byte " + std::to_string(position) + ": " + message;
        return false;
    }

private:
    bool Value(EventValue value) {
        // A plain value is accepted only inside an event, where key() has just set _key. At a
        // lesser depth it stands where an object or the array should be.
        if (_depth == 3) {
            _fields.emplace_back(std::move(_key), std::move(value));
            return true;
        }
        return Fail(_depth == 0   ? "the body must be an object"
                    : _depth == 1 ? "\"events\" must be an array"
                                  : "an event must be an object");
    }
    bool Fail(std::string why) {
        error = std::move(why);
        return false;
    }

    int _depth = 0; // 1 in the body, 2 in the array, 3 in an event
    bool _sawEvents = false;
    std::string _key;
    EventFields _fields;
};

} // namespace

std::vector<Event> ParseBatchBody(std::string_view text, std::string_view source) {
    BodyReader reader;
    bool parsed = false;
    try {
        // False as soon as a callback returns false. sax_parse is strict by default, so text after
        // the closing brace is an error too.
        parsed = nlohmann::json::sax_parse(text, &reader);
    } catch (const std::invalid_argument& error) { // text that is not UTF-8 in FromFields
        reader.error = error.what();
    }
    if (!parsed) {
        throw KitError("bad batch body " + std::string(source) + ": " + reader.error);
    }
    // A member is not moved implicitly on return; without std::move the whole vector would be
    // copied.
    return std::move(reader.events);
}

void EventsDump(pulley::FileSystem& fileSystem, const std::filesystem::path& file,
                std::ostream& out) {
    std::optional<std::string> bytes;
    try {
        bytes = pulley::ReadTextFile(fileSystem, file);
    } catch (const pulley::FileError& error) {
        throw KitError(error.what());
    }
    if (!bytes) {
        throw KitError("no event file at " + file.string());
    }
    try {
        // The JSON is complete before the stream receives any of it, so a file that fails to
        // decode prints nothing.
        out << Event::ToJson(Talvo::Kit::EventKit::EventFile::Decode(*bytes)) << "\n";
    } catch (const std::runtime_error& error) { // NrbfFormatError, NrbfTypeMismatchError
        throw KitError("damaged event file " + file.string() + ": " + error.what());
    }
}

void EventsWrite(pulley::FileSystem& fileSystem, const std::filesystem::path& body,
                 const std::filesystem::path& file) {
    std::optional<std::string> text;
    try {
        text = pulley::ReadTextFile(fileSystem, body);
    } catch (const pulley::FileError& error) {
        throw KitError(error.what());
    }
    if (!text) {
        throw KitError("no batch body at " + body.string());
    }
    const std::vector<Event> events = ParseBatchBody(*text, body.string());
    try {
        pulley::ReplaceFileAtomically(fileSystem, file,
                                      Talvo::Kit::EventKit::EventFile::Encode(events));
    } catch (const pulley::FileError& error) {
        throw KitError(error.what());
    }
}

} // namespace skyqueue::kit
