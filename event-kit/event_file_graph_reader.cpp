#include "event-kit/event_file_graph_reader.h"

#include "engine/core/nrbf_graph.h"
#include "event-kit/event_file.h"
#include "event-kit/event_file_keys.h"
#include "event-kit/event_file_names.h"

#include <fmt/format.h>

#include <algorithm>
#include <memory>
#include <optional>

namespace Talvo::Kit::EventKit::event_file_detail {

namespace {

using pulley::NrbfBinaryType;
using pulley::NrbfClassMetadata;
using pulley::NrbfFormatError;
using pulley::NrbfMemberType;
using pulley::NrbfObjectKind;
using pulley::NrbfObjectRecord;
using pulley::NrbfPrimitiveType;
using pulley::NrbfRecordGraph;
using pulley::NrbfValue;
using pulley::NrbfValueKind;

enum class ClassRole : std::uint8_t {
    Unknown,
    List,
    Event,
    MapWithPairs,
    MapWithoutPairs,
    Comparer,
    Pair,
};

// What the values read so far made of a string object: the first value holding its text owns a
// copy; a second one makes the text shared, and every value from then on shares it.
struct StringUse {
    static constexpr std::uint32_t kNone = ~std::uint32_t{0};

    std::shared_ptr<const std::string> shared;
    std::uint32_t firstEvent = kNone;
    std::uint32_t firstField = 0;
};

class Decoder {
public:
    explicit Decoder(std::string_view bytes)
        : _graph(pulley::DecodeNrbfRecords(bytes))
        , _visited(_graph.objects.size(), 0)
        , _roles(_graph.classes.size(), ClassRole::Unknown)
        , _uses(_graph.strings.size()) {}

    /// The field maps of the events, in list order.
    std::vector<EventFields> Decode();

private:
    [[noreturn]] static void Fail(const std::string& what) {
        throw NrbfFormatError("event file: " + what);
    }

    void CheckLibraries() const;
    ClassRole RoleOf(const NrbfObjectRecord& object);
    ClassRole Classify(const NrbfClassMetadata& metadata) const;
    const NrbfObjectRecord& Resolve(const NrbfValue& value, const char* what);
    /// Marks the object reached; an object reached twice is refused (it would be shared or form
    /// a cycle), unless `shared`.
    void Visit(const NrbfObjectRecord& object, bool shared = false);
    /// Appends the event's fields to _events.
    void DecodeEvent(const NrbfObjectRecord& event);
    void DecodeMap(const NrbfObjectRecord& map);
    /// The string object a key or value refers to, its text counted against the limit.
    const NrbfObjectRecord& StringObject(const NrbfValue& value, const char* what);
    /// Appends the field `key` whose value is the text of `text` to the last event.
    void AddText(std::string key, const NrbfObjectRecord& text);

    NrbfRecordGraph _graph;
    std::vector<std::uint8_t> _visited;
    std::vector<ClassRole> _roles;
    std::vector<StringUse> _uses;
    std::vector<EventFields> _events;
    std::size_t _textBytes = 0;
};

void Decoder::CheckLibraries() const {
    for (const pulley::NrbfLibrary& library : _graph.libraries) {
        if (!IsEventKitLibrary(library.name)) {
            Fail(fmt::format("library {} is '{}', not {}", library.id, library.name,
                             kLibraryShortName));
        }
    }
}

bool HasMembers(const NrbfClassMetadata& metadata, std::initializer_list<std::string_view> names) {
    if (metadata.memberNames.size() != names.size()) {
        return false;
    }
    std::size_t i = 0;
    for (const std::string_view name : names) {
        if (metadata.memberNames[i++] != name) {
            return false;
        }
    }
    return true;
}

bool IsPrimitive(const NrbfMemberType& type, NrbfPrimitiveType primitive) {
    return type.binaryType == NrbfBinaryType::Primitive && type.primitiveType == primitive;
}

bool IsSystemClass(const NrbfMemberType& type, const std::string& name) {
    return type.binaryType == NrbfBinaryType::SystemClass && NamesClass(type.className, name);
}

ClassRole Decoder::Classify(const NrbfClassMetadata& metadata) const {
    const auto& types = metadata.memberTypes;
    if (metadata.libraryId != 0) {
        // Libraries are checked already: only the event class lives in one.
        if (metadata.name == kEventClass && HasMembers(metadata, {"_fields"}) &&
            IsSystemClass(types[0], DictionaryClass())) {
            return ClassRole::Event;
        }
        return ClassRole::Unknown;
    }
    const std::string name = CanonicalTypeName(metadata.name);
    if (name == ListClass()) {
        const bool items =
            (types.size() == 3 && types[0].binaryType == NrbfBinaryType::Class &&
             types[0].className == kEventArrayClass) ||
            (types.size() == 3 && types[0].binaryType == NrbfBinaryType::ObjectArray);
        if (HasMembers(metadata, {"_items", "_size", "_version"}) && items &&
            IsPrimitive(types[1], NrbfPrimitiveType::Int32) &&
            IsPrimitive(types[2], NrbfPrimitiveType::Int32)) {
            return ClassRole::List;
        }
    } else if (name == DictionaryClass()) {
        const bool three = HasMembers(metadata, {"Version", "Comparer", "HashSize"});
        const bool four =
            HasMembers(metadata, {"Version", "Comparer", "HashSize", "KeyValuePairs"});
        if ((three || four) && IsPrimitive(types[0], NrbfPrimitiveType::Int32) &&
            (IsSystemClass(types[1], ComparerClass()) ||
             IsSystemClass(types[1], ComparerInterface()) ||
             types[1].binaryType == NrbfBinaryType::Object) &&
            IsPrimitive(types[2], NrbfPrimitiveType::Int32) &&
            (three || IsSystemClass(types[3], PairArrayClass()))) {
            return four ? ClassRole::MapWithPairs : ClassRole::MapWithoutPairs;
        }
    } else if (name == ComparerClass()) {
        if (metadata.memberNames.empty()) {
            return ClassRole::Comparer;
        }
    } else if (name == PairClass()) {
        if (HasMembers(metadata, {"key", "value"}) &&
            types[0].binaryType == NrbfBinaryType::String &&
            types[1].binaryType == NrbfBinaryType::Object) {
            return ClassRole::Pair;
        }
    }
    return ClassRole::Unknown;
}

ClassRole Decoder::RoleOf(const NrbfObjectRecord& object) {
    if (object.kind != NrbfObjectKind::Class) {
        return ClassRole::Unknown;
    }
    ClassRole& role = _roles[object.index];
    if (role == ClassRole::Unknown) {
        role = Classify(_graph.classes[object.index]);
    }
    return role;
}

const NrbfObjectRecord& Decoder::Resolve(const NrbfValue& value, const char* what) {
    if (value.kind != NrbfValueKind::Reference) {
        Fail(fmt::format("{} is missing", what));
    }
    return _graph.Target(value); // DecodeNrbfRecords resolved every reference
}

void Decoder::Visit(const NrbfObjectRecord& object, bool shared) {
    std::uint8_t& seen = _visited[static_cast<std::size_t>(&object - _graph.objects.data())];
    if (seen != 0 && !shared) {
        Fail(fmt::format("object {} is referred to more than once", object.id));
    }
    seen = 1;
}

const NrbfObjectRecord& Decoder::StringObject(const NrbfValue& value, const char* what) {
    const NrbfObjectRecord& object = Resolve(value, what);
    if (object.kind != NrbfObjectKind::String) {
        Fail(fmt::format("{} (object {}) is not a string", what, object.id));
    }
    Visit(object, true);
    _textBytes += _graph.StringOf(object).size();
    if (_textBytes > EventFile::MaximumDecodedTextBytes) {
        Fail(fmt::format("the events hold more than {} bytes of text",
                         EventFile::MaximumDecodedTextBytes));
    }
    return object;
}

void Decoder::AddText(std::string key, const NrbfObjectRecord& text) {
    StringUse& use = _uses[text.index];
    EventFields& fields = _events.back();
    if (!use.shared && use.firstEvent == StringUse::kNone) {
        fields.emplace_back(std::move(key), EventValue(_graph.StringOf(text)));
        use.firstEvent = static_cast<std::uint32_t>(_events.size() - 1);
        use.firstField = static_cast<std::uint32_t>(fields.size() - 1);
        return;
    }
    if (!use.shared) {
        use.shared = std::make_shared<const std::string>(_graph.StringOf(text));
        _events[use.firstEvent][use.firstField].second = EventValue(use.shared);
    }
    fields.emplace_back(std::move(key), EventValue(use.shared));
}

void Decoder::DecodeMap(const NrbfObjectRecord& map) {
    const ClassRole role = RoleOf(map);
    if (role != ClassRole::MapWithPairs && role != ClassRole::MapWithoutPairs) {
        Fail(fmt::format("object {} is a {}, not the field map of an event", map.id,
                         map.kind == NrbfObjectKind::Class ? _graph.ClassOf(map).name : "value"));
    }
    Visit(map);
    const auto members = _graph.MemberValues(map);
    if (members[1].kind != NrbfValueKind::Null) {
        const NrbfObjectRecord& comparer = Resolve(members[1], "a map's comparer");
        if (RoleOf(comparer) != ClassRole::Comparer) {
            Fail(fmt::format("the comparer of map {} is not the string comparer", map.id));
        }
        Visit(comparer, true);
    }
    const std::int64_t hashSize = members[2].data;
    if (role == ClassRole::MapWithoutPairs) {
        if (hashSize != 0) {
            Fail(fmt::format("map {} has HashSize {} but no KeyValuePairs", map.id, hashSize));
        }
        return;
    }
    const NrbfObjectRecord& pairs = Resolve(members[3], "a map's KeyValuePairs");
    if (pairs.kind != NrbfObjectKind::Array) {
        Fail(fmt::format("the KeyValuePairs of map {} are not an array", map.id));
    }
    Visit(pairs);
    const pulley::NrbfArrayRecord& array = _graph.ArrayOf(pairs);
    if (array.singleObject || !IsSystemClass(_graph.ElementTypeOf(array), PairClass())) {
        Fail(
            fmt::format("the KeyValuePairs of map {} are not an array of key/value pairs", map.id));
    }
    if (hashSize < 0 || (hashSize == 0 && array.length > 0)) {
        Fail(fmt::format("map {} has HashSize {} for {} entries", map.id, hashSize, array.length));
    }
    EventFields& fields = _events.back();
    fields.reserve(array.elements.size());
    for (const NrbfValue& element : array.elements) {
        if (element.kind != NrbfValueKind::Reference) {
            Fail(fmt::format("map {} has an empty entry", map.id));
        }
        const NrbfObjectRecord& pair = Resolve(element, "an entry");
        if (RoleOf(pair) != ClassRole::Pair) {
            Fail(fmt::format("an entry of map {} (object {}) is not a key/value pair", map.id,
                             pair.id));
        }
        Visit(pair);
        const auto pairValues = _graph.MemberValues(pair);
        std::string key(_graph.StringOf(StringObject(pairValues[0], "a key")));
        const NrbfValue& stored = pairValues[1];
        switch (stored.kind) {
        case NrbfValueKind::Null:
            fields.emplace_back(std::move(key), EventValue());
            break;
        case NrbfValueKind::Boolean:
            fields.emplace_back(std::move(key), EventValue(stored.data != 0));
            break;
        case NrbfValueKind::Int64:
            fields.emplace_back(std::move(key), EventValue(std::int64_t{stored.data}));
            break;
        case NrbfValueKind::Reference:
            AddText(std::move(key), StringObject(stored, "a value"));
            break;
        default:
            Fail(fmt::format("the value of '{}' in map {} is not a string, a 64-bit integer, a "
                             "boolean or null",
                             key, map.id));
        }
    }
    const std::optional<std::string_view> repeated =
        RepeatedKey(fields, [](const auto& field) { return std::string_view(field.first); });
    if (repeated) {
        Fail(fmt::format("map {} holds the key '{}' twice", map.id, *repeated));
    }
}

void Decoder::DecodeEvent(const NrbfObjectRecord& event) {
    if (event.kind == NrbfObjectKind::Class && _graph.ClassOf(event).name == kEventClass &&
        RoleOf(event) != ClassRole::Event) {
        Fail(fmt::format("the event class of object {} declares other members than _fields, a "
                         "map from string to object",
                         event.id));
    }
    if (RoleOf(event) != ClassRole::Event) {
        Fail(fmt::format("object {} in the list is a {}, not an event", event.id,
                         event.kind == NrbfObjectKind::Class ? _graph.ClassOf(event).name
                                                             : "value"));
    }
    Visit(event);
    _events.emplace_back();
    DecodeMap(Resolve(_graph.MemberValues(event)[0], "an event's _fields"));
}

std::vector<EventFields> Decoder::Decode() {
    if (_graph.headerId != pulley::kNrbfNoHeaders) {
        Fail(fmt::format("header id {} (the file has no headers: -1)", _graph.headerId));
    }
    CheckLibraries();
    const NrbfObjectRecord& root = *_graph.Find(_graph.rootId);
    if (RoleOf(root) != ClassRole::List) {
        throw pulley::NrbfTypeMismatchError(
            fmt::format("event file: the root object is {}, not a list of events",
                        root.kind == NrbfObjectKind::Class   ? "a " + _graph.ClassOf(root).name
                        : root.kind == NrbfObjectKind::Array ? std::string("an array")
                                                             : std::string("a string")));
    }
    Visit(root);
    const auto members = _graph.MemberValues(root);
    const NrbfObjectRecord& items = Resolve(members[0], "the list's _items");
    if (items.kind != NrbfObjectKind::Array) {
        Fail("the list's _items are not an array");
    }
    Visit(items);
    const pulley::NrbfArrayRecord& array = _graph.ArrayOf(items);
    const NrbfMemberType& elementType = _graph.ElementTypeOf(array);
    if (!array.singleObject && !(elementType.binaryType == NrbfBinaryType::Class &&
                                 elementType.className == kEventClass)) {
        Fail("the list's _items are not an array of events");
    }
    const std::int64_t size = members[1].data;
    if (size < 0 || size > array.length) {
        Fail(fmt::format("the list counts {} events in {} slots", size, array.length));
    }
    // Bounded by the elements read, not by the count the file claims.
    _events.reserve(std::min(static_cast<std::size_t>(size), array.elements.size()));
    std::int64_t slot = 0;
    for (const NrbfValue& element : array.elements) {
        if (element.kind == NrbfValueKind::Null || element.kind == NrbfValueKind::NullRun) {
            if (slot < size) {
                Fail(fmt::format("slot {} of the list is empty but within its count {}", slot,
                                 size));
            }
            slot += element.kind == NrbfValueKind::Null ? 1 : element.data;
            continue;
        }
        if (slot >= size) {
            Fail(fmt::format("slot {} of the list holds a value past its count {}", slot, size));
        }
        DecodeEvent(Resolve(element, "an event"));
        ++slot;
    }
    for (std::size_t i = 0; i < _graph.objects.size(); ++i) {
        if (_visited[i] == 0) {
            Fail(fmt::format("object {} is not part of the list of events", _graph.objects[i].id));
        }
    }
    return std::move(_events);
}

} // namespace

std::vector<EventFields> DecodeEventGraph(std::string_view bytes) {
    return Decoder(bytes).Decode();
}

} // namespace Talvo::Kit::EventKit::event_file_detail
