/*
 * Builds events as ordered lists of uniquely named, UTF-8 checked fields and writes them as JSON.
 * Fields arrive one at a time through the builder or all at once through FromFields, and both
 * routes apply the same checks, so the writing code does not repeat them. A finished event holds
 * its fields through a shared pointer to constant data, and serialising borrows those lists rather
 * than copying them.
 */
#include "event-kit/event.h"

#include "base-kit/Utils/precondition.h"
#include "engine/core/json_writer.h"
#include "engine/core/utf8.h"

#include <algorithm>
#include <charconv>
#include <stdexcept>
#include <unordered_set>

namespace Talvo::Kit::EventKit {

namespace {

using Kit::BaseKit::Utils::Precondition;

void CheckUtf8(std::string_view text, std::string_view what, std::string_view fieldName) {
    if (!pulley::IsValidUtf8(text)) {
        // The name is repaired for the message because it may itself be the invalid text.
        throw std::invalid_argument("Event " + std::string(what) + " of field '" +
                                    pulley::ReplaceInvalidUtf8(fieldName) + "' is not UTF-8");
    }
}

void CheckField(const std::pair<std::string, EventValue>& field) {
    CheckUtf8(field.first, "name", field.first);
    if (field.second.GetKind() == EventValue::Kind::String) {
        CheckUtf8(field.second.AsString(), "text", field.first);
    }
}

bool Contains(const EventFields& fields, std::string_view name) {
    return std::any_of(fields.begin(), fields.end(),
                       [&](const auto& field) { return field.first == name; });
}

void AppendValue(std::string& out, const EventValue& value) {
    switch (value.GetKind()) {
    case EventValue::Kind::Null:
        out += "null";
        break;
    case EventValue::Kind::String:
        pulley::AppendJsonString(out, value.AsString());
        break;
    case EventValue::Kind::Integer: {
        // A 64-bit integer needs at most 20 characters, sign included, so the conversion cannot
        // run out of room and only its end pointer is used.
        char digits[24];
        const auto end = std::to_chars(digits, digits + sizeof digits, value.AsInteger()).ptr;
        out.append(digits, end);
        break;
    }
    case EventValue::Kind::Boolean:
        out += value.AsBoolean() ? "true" : "false";
        break;
    }
}

} // namespace

Event Event::FromFields(EventFields fields) {
    // The views point into the strings of fields, which must stay unchanged while the loop runs.
    // The set spares a scan of all earlier names for each field.
    std::unordered_set<std::string_view> names;
    names.reserve(fields.size());
    for (const auto& field : fields) {
        CheckField(field);
        if (!names.insert(field.first).second) {
            throw std::invalid_argument(std::string(KeyAlreadyPut) + field.first);
        }
    }
    return Event(std::make_shared<const EventFields>(std::move(fields)));
}

const EventValue* Event::Find(std::string_view fieldName) const {
    for (const auto& [name, value] : *_fields) {
        if (name == fieldName) {
            return &value;
        }
    }
    return nullptr;
}

std::string Event::ToJson(const std::vector<Event>& events) {
    EventList list;
    list.events.reserve(events.size());
    for (const Event& event : events) {
        // Borrowed pointers: the events passed in keep the field lists alive until the text is
        // built.
        list.events.push_back(event._fields.get());
    }
    return list.ToJson();
}

std::string Event::EventList::ToJson() const {
    // Only a reservation hint; the string still grows if it falls short. A lone field "value"
    // holding "abc" adds 5 + 8 + 3 to the initial 16, giving 32, and 36 characters are reserved.
    std::size_t estimate = 16;
    for (const EventFields* fields : events) {
        for (const auto& [name, value] : *fields) {
            estimate += name.size() + 8 +
                        (value.GetKind() == EventValue::Kind::String ? value.AsString().size() : 8);
        }
    }
    std::string out;
    out.reserve(estimate + estimate / 8); // room for a few escapes
    out += "{\"events\":[";
    bool firstEvent = true;
    for (const EventFields* fields : events) {
        // The comma goes before every event but the first, so an empty list yields {"events":[]}.
        out += firstEvent ? "{" : ",{";
        firstEvent = false;
        bool firstField = true;
        for (const auto& [name, value] : *fields) {
            if (!firstField) {
                out += ',';
            }
            firstField = false;
            pulley::AppendJsonString(out, name);
            out += ':';
            AppendValue(out, value);
        }
        out += '}';
    }
    out += "]}";
    return out;
}

Event::Builder::Builder(std::optional<std::string> eventType,
                        std::optional<std::string> eventValue) {
    // Both checks precede the dereferences below, which an empty optional would make undefined.
    Precondition::CheckNotNull(eventType, ShouldNotBeNull);
    Precondition::CheckNotNull(eventValue, ShouldNotBeNull);
    // These become the first two fields of each built event, and a later Put with either name
    // throws.
    Put("event_type", std::move(*eventType));
    Put("value", std::move(*eventValue));
}

Event::Builder& Event::Builder::Put(std::optional<std::string> fieldName, EventValue fieldValue) {
    Precondition::CheckNotNull(fieldName, ShouldNotBeNull);
    // The duplicate and UTF-8 checks both come before the append, so a refused field leaves the
    // builder's list as it was.
    if (Contains(_fields, *fieldName)) {
        throw std::invalid_argument(std::string(KeyAlreadyPut) + *fieldName);
    }
    std::pair<std::string, EventValue> field(std::move(*fieldName), std::move(fieldValue));
    CheckField(field);
    _fields.push_back(std::move(field));
    return *this;
}

Event Event::Builder::Build() const {
    // Copies the fields, so the builder can go on and later Puts do not alter events already
    // built.
    return Event(std::make_shared<const EventFields>(_fields));
}

} // namespace Talvo::Kit::EventKit
