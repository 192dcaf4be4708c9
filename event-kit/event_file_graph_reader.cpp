#include "event-kit/event_file_graph_reader.h"

#include "engine/core/nrbf_graph.h"
#include "event-kit/event_file.h"
#include "event-kit/event_file_keys.h"
#include "event-kit/event_file_names.h"

#include <fmt/format.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <tuple>
#include <utility>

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

// What a class record stands for in an event file, decided from its metadata alone. Unknown has
// two meanings: not classified yet in the cache, and classified but of no accepted shape.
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

// Error paths stay out of the walk over every field.
template <typename... Args>
[[noreturn, gnu::noinline, gnu::cold]] void Refuse(fmt::format_string<Args...> format,
                                                   Args&&... args) {
    throw NrbfFormatError("event file: " + fmt::format(format, std::forward<Args>(args)...));
}

class Decoder {
public:
    explicit Decoder(std::string_view bytes)
        : _graph(pulley::DecodeNrbfRecords(bytes))
        , _visited(_graph.objects.size(), Reached::No)
        , _roles(_graph.classes.size(), ClassRole::Unknown)
        , _pairArrays(_graph.elementTypes.size(), kUnchecked)
        , _uses(_graph.strings.size())
        , _textLimit(EventFile::TextBudget(bytes.size())) {}

    /// The field maps of the events, in list order.
    std::vector<EventFields> Decode();

private:
    static constexpr std::int8_t kUnchecked = -1;

    [[noreturn]] static void Fail(const std::string& what) {
        throw NrbfFormatError("event file: " + what);
    }

    void CheckLibraries() const;
    ClassRole RoleOf(const NrbfObjectRecord& object) {
        if (object.kind != NrbfObjectKind::Class) {
            return ClassRole::Unknown;
        }
        ClassRole& role = _roles[object.index];
        if (role == ClassRole::Unknown) {
            role = Classify(_graph.classes[object.index]);
        }
        return role;
    }
    ClassRole Classify(const NrbfClassMetadata& metadata) const;
    const NrbfObjectRecord& Resolve(const NrbfValue& value, const char* what) const {
        if (value.kind != NrbfValueKind::Reference) [[unlikely]] {
            Refuse("{} is missing", what);
        }
        return _graph.Target(value); // DecodeNrbfRecords resolved every reference
    }
    /// Marks the object reached; an object reached twice is refused (it would be shared or form
    /// a cycle), unless `shared`.
    void Visit(const NrbfObjectRecord& object, bool shared = false) {
        Reached& seen = _visited[static_cast<std::size_t>(&object - _graph.objects.data())];
        if (seen == Reached::Yes && !shared) [[unlikely]] {
            Refuse("object {} is referred to more than once", object.id);
        }
        seen = Reached::Yes;
    }
    /// Appends the event's fields to _events.
    void DecodeEvent(const NrbfObjectRecord& event);
    void DecodeMap(const NrbfObjectRecord& map);
    /// True when the element type is the runtime's key/value pair (checked once per type).
    bool IsPairArray(const pulley::NrbfArrayRecord& array);
    /// The index in the graph's strings of the string object a key or value refers to (marked
    /// reached), its text added to `text` and checked against the budget.
    std::uint32_t StringIndex(const NrbfValue& value, const char* what, std::size_t& text) {
        if (value.kind != NrbfValueKind::Reference) [[unlikely]] {
            Refuse("{} is missing", what);
        }
        const std::uint32_t at = value.target - 1; // DecodeNrbfRecords resolved every reference
        const NrbfObjectRecord& object = _graph.objects[at];
        if (object.kind != NrbfObjectKind::String) [[unlikely]] {
            Refuse("{} (object {}) is not a string", what, object.id);
        }
        _visited[at] = Reached::Yes;
        text += _graph.strings[object.index].size();
        if (text > _textLimit) [[unlikely]] {
            RefuseText();
        }
        return object.index;
    }
    [[noreturn]] void RefuseText() const;
    /// Refuses the text when it passes the budget of the least bytes the events could take.
    void CheckTextBudget() const;
    /// Appends the field `key` whose value is the text of string `text` to the last event.
    void AddText(std::string_view key, std::uint32_t text);

    NrbfRecordGraph _graph;
    // Not bytes: a store of a byte may alias anything, and the compiler would load every table's
    // address again after each mark.
    enum class Reached : std::uint8_t { No, Yes };
    std::vector<Reached> _visited;
    std::vector<ClassRole> _roles;
    // By element type: 1 when it is the key/value pair, 0 when not, kUnchecked before asked.
    std::vector<std::int8_t> _pairArrays;
    std::vector<StringUse> _uses;
    std::vector<EventFields> _events;
    // The key strings of the last map whose keys were compared: a map with the very same
    // string objects, in order, holds no key twice either.
    std::vector<std::uint32_t> _checkedKeys;
    // What the fields of the map being read hold (see DecodeMap).
    struct Entry {
        std::uint32_t key = 0;  // the name's index in the graph's strings
        std::uint32_t text = 0; // a string value's
        NrbfValueKind kind = NrbfValueKind::Null;
        std::int64_t data = 0;
    };
    std::vector<Entry> _entries;
    std::size_t _fields = 0;
    std::size_t _textBytes = 0;
    std::size_t _textLimit;
};

void Decoder::CheckLibraries() const {
    // Covers each library the file declares, even one no class uses, so Classify can take a
    // nonzero library id as the event kit's.
    for (const pulley::NrbfLibrary& library : _graph.libraries) {
        if (!IsEventKitLibrary(library.name)) {
            Fail(fmt::format("library {} is '{}', not {}", library.id, library.name,
                             kLibraryShortName));
        }
    }
}

// Requires the same names in the same order and no others. Callers then read types and values by
// fixed position, so accepting another order would mix up members such as _size and _version.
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
        // The size test guards types[0], because this is evaluated before HasMembers has checked
        // the member count. The array may be declared as an event array or as a plain object
        // array.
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
        // types[3] is read only for the four-member shape, since three short-circuits the last
        // test. The comparer may be declared as the class, its interface or plain object; what it
        // points at is checked in DecodeMap.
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

bool Decoder::IsPairArray(const pulley::NrbfArrayRecord& array) {
    if (array.singleObject) {
        return false;
    }
    std::int8_t& known = _pairArrays[array.elementType];
    if (known == kUnchecked) {
        known = IsSystemClass(_graph.ElementTypeOf(array), PairClass()) ? 1 : 0;
    }
    return known == 1;
}

void Decoder::RefuseText() const {
    Refuse("the events hold more than {} bytes of text ({} per byte of the file and {} more)",
           _textLimit, EventFile::TextBytesPerFileByte, EventFile::TextBytesFloor);
}

void Decoder::CheckTextBudget() const {
    if (_textBytes <= EventFile::TextBytesFloor) {
        return;
    }
    // The least a stream could take to hold these events: each distinct text once, and records
    // no smaller than their shortest forms. Measured on the events, not on this file's bytes,
    // the budget gives the same answer for every file of the same events (the game's own
    // rewrite of a list it read included), and it never passes the file's size.
    std::vector<std::string_view> texts(_graph.strings);
    std::sort(texts.begin(), texts.end());
    texts.erase(std::unique(texts.begin(), texts.end()), texts.end());
    std::size_t least =
        EventFile::LeastFieldBytes * _fields + EventFile::LeastEventBytes * _events.size();
    for (const std::string_view text : texts) {
        least += text.size();
    }
    const std::size_t budget = EventFile::TextBudget(least);
    if (_textBytes > budget) {
        Refuse("the events hold {} bytes of text, more than {} ({} per byte of the {} a file of "
               "them needs at the least and {} more)",
               _textBytes, budget, EventFile::TextBytesPerFileByte, least,
               EventFile::TextBytesFloor);
    }
}

void Decoder::AddText(std::string_view key, std::uint32_t text) {
    StringUse& use = _uses[text];
    EventFields& fields = _events.back();
    if (!use.shared && use.firstEvent == StringUse::kNone) {
        fields.emplace_back(std::piecewise_construct, std::forward_as_tuple(key),
                            std::forward_as_tuple(_graph.strings[text]));
        use.firstEvent = static_cast<std::uint32_t>(_events.size() - 1);
        use.firstField = static_cast<std::uint32_t>(fields.size() - 1);
        return;
    }
    if (!use.shared) {
        use.shared = std::make_shared<const std::string>(_graph.strings[text]);
        _events[use.firstEvent][use.firstField].second = EventValue(use.shared);
    }
    fields.emplace_back(std::piecewise_construct, std::forward_as_tuple(key),
                        std::forward_as_tuple(use.shared));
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
    if (!IsPairArray(array)) {
        Fail(
            fmt::format("the KeyValuePairs of map {} are not an array of key/value pairs", map.id));
    }
    if (hashSize < 0 || (hashSize == 0 && array.length > 0)) {
        Fail(fmt::format("map {} has HashSize {} for {} entries", map.id, hashSize, array.length));
    }
    // First every check, gathering what each field holds: a loop of loads only, whose chains
    // (entry, pair, key, text) overlap from entry to entry. Then the fields are made.
    const auto entries = _graph.Elements(array);
    _entries.resize(entries.size());
    // Maps mostly hold the very keys of the map before (references to its strings): no key
    // is then held twice either, and comparing the key strings' indexes suffices.
    bool sameKeys = entries.size() == _checkedKeys.size();
    // Kept in a register: counted in the member, every field would wait on the last one's store.
    std::size_t text = _textBytes;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const NrbfValue& element = entries[i];
        if (element.kind != NrbfValueKind::Reference) [[unlikely]] {
            Refuse("map {} has an empty entry", map.id);
        }
        const NrbfObjectRecord& pair = _graph.Target(element);
        if (RoleOf(pair) != ClassRole::Pair) [[unlikely]] {
            Refuse("an entry of map {} (object {}) is not a key/value pair", map.id, pair.id);
        }
        Visit(pair);
        const NrbfValue* pairValues = &_graph.values[pair.firstValue];
        Entry& entry = _entries[i];
        entry.key = StringIndex(pairValues[0], "a key", text);
        sameKeys = sameKeys && _checkedKeys[i] == entry.key;
        const NrbfValue& stored = pairValues[1];
        entry.kind = stored.kind;
        entry.data = stored.data;
        switch (stored.kind) {
        case NrbfValueKind::Null:
        case NrbfValueKind::Boolean:
        case NrbfValueKind::Int64:
            break;
        case NrbfValueKind::Reference:
            entry.text = StringIndex(stored, "a value", text);
            break;
        default:
            Refuse("the value of '{}' in map {} is not a string, a 64-bit integer, a boolean or "
                   "null",
                   _graph.strings[entry.key], map.id);
        }
    }
    _textBytes = text;
    EventFields& fields = _events.back();
    fields.reserve(_entries.size());
    for (const Entry& entry : _entries) {
        const std::string_view key = _graph.strings[entry.key];
        switch (entry.kind) {
        case NrbfValueKind::Null:
            fields.emplace_back(std::piecewise_construct, std::forward_as_tuple(key),
                                std::forward_as_tuple());
            break;
        case NrbfValueKind::Boolean:
            fields.emplace_back(std::piecewise_construct, std::forward_as_tuple(key),
                                std::forward_as_tuple(entry.data != 0));
            break;
        case NrbfValueKind::Int64:
            fields.emplace_back(std::piecewise_construct, std::forward_as_tuple(key),
                                std::forward_as_tuple(std::int64_t{entry.data}));
            break;
        default: // a string: the first pass admitted no other kind
            AddText(key, entry.text);
            break;
        }
    }
    _fields += fields.size();
    if (sameKeys) {
        return;
    }
    const std::optional<std::string_view> repeated =
        RepeatedKey(fields, [](const auto& field) { return std::string_view(field.first); });
    if (repeated) {
        Fail(fmt::format("map {} holds the key '{}' twice", map.id, *repeated));
    }
    // Checked: these key strings are the ones the next maps are compared with.
    _checkedKeys.clear();
    for (const Entry& entry : _entries) {
        _checkedKeys.push_back(entry.key);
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
    const auto elements = _graph.Elements(array);
    _events.reserve(std::min(static_cast<std::size_t>(size), elements.size()));
    std::int64_t slot = 0;
    for (const NrbfValue& element : elements) {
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
    const auto unreached = std::find(_visited.begin(), _visited.end(), Reached::No);
    if (unreached != _visited.end()) {
        Fail(
            fmt::format("object {} is not part of the list of events",
                        _graph.objects[static_cast<std::size_t>(unreached - _visited.begin())].id));
    }
    CheckTextBudget();
    return std::move(_events);
}

} // namespace

std::vector<EventFields> DecodeEventGraph(std::string_view bytes) {
    return Decoder(bytes).Decode();
}

} // namespace Talvo::Kit::EventKit::event_file_detail
