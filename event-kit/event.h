// Event: one analytics event, an immutable ordered set of named fields, and the JSON body of a
// batch of events.
//
//   Event e = Event::Builder("end_level", R"({"win":true})").Put("online", true).Build();
//   Event::ToJson({e}) == R"({"events":[{"event_type":"end_level","value":"{\"win\":true}",)"
//                         R"("online":true}]})"
//
// Every event starts with "event_type" and "value" (the caller's), then the fields put in order.
// Field values are strings, 64-bit integers, booleans or null (event_value.h). Field names and
// string values must be UTF-8, so every event can be written as JSON and read back from the event
// file unchanged.
//
// JSON body: compact, one object whose only member "events" is an array with one object per
// event, members in field order; strings with the escapes of engine/core/json_writer.h (", \,
// \b \t \n \f \r, \u00XX below U+0020, \u0085 \u2028 \u2029; everything else as it is).
#pragma once

#include "event-kit/event_value.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Talvo::Kit::EventKit {

class Event {
public:
    class Builder;
    struct EventList;

    static constexpr std::string_view ShouldNotBeNull = "Should not be null";
    static constexpr std::string_view KeyAlreadyPut = "Key already put: ";

    /// An event holding exactly `fields`, for readers of stored events. Throws
    /// std::invalid_argument for a repeated name or text that is not UTF-8.
    static Event FromFields(EventFields fields);

    /// The fields in insertion order; never changes.
    const EventFields& Fields() const { return *_fields; }
    /// The value of the field, or nullptr when the event has none of that name.
    const EventValue* Find(std::string_view fieldName) const;

    /// The JSON body of one event request for `events`, in list order (see the header comment).
    static std::string ToJson(const std::vector<Event>& events);

    friend bool operator==(const Event& a, const Event& b) { return a.Fields() == b.Fields(); }

private:
    friend class EventFile; // builds events from fields it has checked itself

    explicit Event(std::shared_ptr<const EventFields> fields)
        : _fields(std::move(fields)) {}

    // Shared: an event is immutable, so the queues and the file share one copy.
    std::shared_ptr<const EventFields> _fields;
};

/// Collects the fields of one event. Errors leave the builder as it was.
class Event::Builder {
public:
    /// Puts "event_type" and "value". Throws NullArgumentError "Should not be null" when either
    /// is null (the type is checked first).
    Builder(std::optional<std::string> eventType, std::optional<std::string> eventValue);

    /// Appends a field; the value may be null. Throws NullArgumentError "Should not be null" for a
    /// null name, std::invalid_argument "Key already put: <name>" for a name already present, and
    /// std::invalid_argument for a name or string value that is not UTF-8.
    Builder& Put(std::optional<std::string> fieldName, EventValue fieldValue);

    /// A new event holding a copy of the fields put so far; the builder stays usable.
    Event Build() const;

    const EventFields& Fields() const { return _fields; }

private:
    EventFields _fields;
};

/// The JSON envelope of a batch: its only member "events", one field map per event.
struct Event::EventList {
    std::vector<const EventFields*> events;

    /// The compact JSON text of the envelope.
    std::string ToJson() const;
};

} // namespace Talvo::Kit::EventKit
