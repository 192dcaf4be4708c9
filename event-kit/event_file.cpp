#include "event-kit/event_file.h"

#include "engine/core/nrbf_graph.h"
#include "engine/core/nrbf_writer.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <limits>
#include <stdexcept>
#include <unordered_map>
#include <unordered_set>

namespace Talvo::Kit::EventKit {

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

constexpr std::string_view kLibraryShortName = "com.talvo.kit.event-kit";
constexpr std::string_view kMscorlib =
    "mscorlib, Version=4.0.0.0, Culture=neutral, PublicKeyToken=b77a5c561934e089";
constexpr std::string_view kMscorlibTail =
    ", Version=4.0.0.0, Culture=neutral, PublicKeyToken=b77a5c561934e089";
constexpr std::string_view kEventClass = "Talvo.Kit.EventKit.Event";
constexpr std::string_view kEventArrayClass = "Talvo.Kit.EventKit.Event[]";

const std::string& ListClass() {
    static const std::string name = fmt::format("System.Collections.Generic.List`1[[{}, {}]]",
                                                kEventClass, EventFile::LibraryName);
    return name;
}
const std::string& DictionaryClass() {
    static const std::string name =
        fmt::format("System.Collections.Generic.Dictionary`2[[System.String, {0}],[System.Object, "
                    "{0}]]",
                    kMscorlib);
    return name;
}
const std::string& ComparerClass() {
    static const std::string name = fmt::format(
        "System.Collections.Generic.GenericEqualityComparer`1[[System.String, {}]]", kMscorlib);
    return name;
}
const std::string& ComparerInterface() {
    static const std::string name = fmt::format(
        "System.Collections.Generic.IEqualityComparer`1[[System.String, {}]]", kMscorlib);
    return name;
}
const std::string& PairClass() {
    static const std::string name =
        fmt::format("System.Collections.Generic.KeyValuePair`2[[System.String, {0}],"
                    "[System.Object, {0}]]",
                    kMscorlib);
    return name;
}
const std::string& PairArrayClass() {
    static const std::string name = PairClass() + "[]";
    return name;
}

// The runtime's table of bucket counts (its HashHelpers primes); growth beyond it is computed.
constexpr std::array<std::int32_t, 72> kPrimes = {
    3,       7,       11,      17,      23,      29,      37,      47,      59,
    71,      89,      107,     131,     163,     197,     239,     293,     353,
    431,     521,     631,     761,     919,     1103,    1327,    1597,    1931,
    2333,    2801,    3371,    4049,    4861,    5839,    7013,    8419,    10103,
    12143,   14591,   17519,   21023,   25229,   30293,   36353,   43627,   52361,
    62851,   75431,   90523,   108631,  130363,  156437,  187751,  225307,  270371,
    324449,  389357,  467237,  560689,  672827,  807403,  968897,  1162687, 1395263,
    1674319, 2009191, 2411033, 2893249, 3471899, 4166287, 4999559, 5999471, 7199369};

bool IsPrime(std::int64_t candidate) {
    if (candidate % 2 == 0) {
        return candidate == 2;
    }
    for (std::int64_t divisor = 3; divisor * divisor <= candidate; divisor += 2) {
        if (candidate % divisor == 0) {
            return false;
        }
    }
    return true;
}

std::int64_t GetPrime(std::int64_t minimum) {
    for (const std::int32_t prime : kPrimes) {
        if (prime >= minimum) {
            return prime;
        }
    }
    for (std::int64_t candidate = minimum | 1;; candidate += 2) {
        if (IsPrime(candidate) && (candidate - 1) % 101 != 0) {
            return candidate;
        }
    }
}

// ---- names -------------------------------------------------------------------------------

bool IsVersionNumber(std::string_view text) {
    // Four dot-separated decimal parts.
    int parts = 0;
    std::size_t digits = 0;
    for (const char c : text) {
        if (c >= '0' && c <= '9') {
            if (++digits > 5) {
                return false;
            }
        } else if (c == '.' && digits > 0) {
            ++parts;
            digits = 0;
        } else {
            return false;
        }
    }
    return digits > 0 && parts == 3;
}

// The assembly name in the one form the writer uses, when it is one of the two names the graph
// may carry in any of their accepted forms; otherwise unchanged.
std::string CanonicalAssembly(std::string_view assembly) {
    const std::size_t comma = assembly.find(',');
    const std::string_view simple = assembly.substr(0, comma);
    const std::string_view rest =
        comma == std::string_view::npos ? std::string_view() : assembly.substr(comma);
    if (simple == "mscorlib" && (rest.empty() || rest == kMscorlibTail)) {
        return std::string(kMscorlib);
    }
    if (simple == kLibraryShortName) {
        constexpr std::string_view head = ", Version=";
        constexpr std::string_view tail = ", Culture=neutral, PublicKeyToken=null";
        if (rest.empty() ||
            (rest.starts_with(head) && rest.ends_with(tail) &&
             rest.size() > head.size() + tail.size() &&
             IsVersionNumber(rest.substr(head.size(), rest.size() - head.size() - tail.size())))) {
            return std::string(EventFile::LibraryName);
        }
    }
    return std::string(assembly);
}

// A generic type name with its arguments' assemblies made canonical.
std::string CanonicalTypeName(std::string_view name) {
    const std::size_t open = name.find("[[");
    const std::size_t close = name.rfind("]]");
    if (open == std::string_view::npos || close == std::string_view::npos || close < open + 2) {
        return std::string(name);
    }
    std::string canonical(name.substr(0, open + 2));
    std::string_view arguments = name.substr(open + 2, close - open - 2);
    for (bool first = true;; first = false) {
        const std::size_t split = arguments.find("],[");
        const std::string_view argument = arguments.substr(0, split);
        if (!first) {
            canonical += "],[";
        }
        const std::size_t comma = argument.find(", ");
        if (comma == std::string_view::npos) {
            canonical += argument;
        } else {
            canonical += argument.substr(0, comma + 2);
            canonical += CanonicalAssembly(argument.substr(comma + 2));
        }
        if (split == std::string_view::npos) {
            break;
        }
        arguments.remove_prefix(split + 3);
    }
    canonical += name.substr(close);
    return canonical;
}

// ---- writing -----------------------------------------------------------------------------

NrbfClassMetadata ListMetadata() {
    NrbfClassMetadata metadata;
    metadata.name = ListClass();
    metadata.memberNames = {"_items", "_size", "_version"};
    metadata.memberTypes = {NrbfMemberType::Class(std::string(kEventArrayClass), 2),
                            NrbfMemberType::Primitive(NrbfPrimitiveType::Int32),
                            NrbfMemberType::Primitive(NrbfPrimitiveType::Int32)};
    return metadata;
}

NrbfClassMetadata EventMetadata() {
    NrbfClassMetadata metadata;
    metadata.name = std::string(kEventClass);
    metadata.libraryId = 2;
    metadata.memberNames = {"_fields"};
    metadata.memberTypes = {NrbfMemberType::SystemClass(DictionaryClass())};
    return metadata;
}

NrbfClassMetadata DictionaryMetadata(bool withPairs) {
    NrbfClassMetadata metadata;
    metadata.name = DictionaryClass();
    metadata.memberNames = {"Version", "Comparer", "HashSize"};
    metadata.memberTypes = {NrbfMemberType::Primitive(NrbfPrimitiveType::Int32),
                            NrbfMemberType::SystemClass(ComparerClass()),
                            NrbfMemberType::Primitive(NrbfPrimitiveType::Int32)};
    if (withPairs) {
        metadata.memberNames.push_back("KeyValuePairs");
        metadata.memberTypes.push_back(NrbfMemberType::SystemClass(PairArrayClass()));
    }
    return metadata;
}

NrbfClassMetadata ComparerMetadata() {
    NrbfClassMetadata metadata;
    metadata.name = ComparerClass();
    return metadata;
}

NrbfClassMetadata PairMetadata() {
    NrbfClassMetadata metadata;
    metadata.name = PairClass();
    metadata.memberNames = {"key", "value"};
    metadata.memberTypes = {NrbfMemberType::String(), NrbfMemberType::Object()};
    return metadata;
}

class Encoder {
public:
    explicit Encoder(const std::vector<Event>& events)
        : _events(events) {}

    std::string Encode();

private:
    std::int32_t NextId() { return _nextId++; }
    void WriteString(std::string_view text);
    void WriteValue(const EventValue& value);

    const std::vector<Event>& _events;
    pulley::NrbfWriter _writer;
    std::int32_t _nextId = 1;
    std::unordered_map<std::string_view, std::int32_t> _strings;
};

void Encoder::WriteString(std::string_view text) {
    const auto [it, added] = _strings.try_emplace(text, 0);
    if (!added) {
        _writer.WriteMemberReference(it->second);
        return;
    }
    it->second = NextId();
    _writer.WriteObjectString(it->second, text);
}

void Encoder::WriteValue(const EventValue& value) {
    switch (value.GetKind()) {
    case EventValue::Kind::Null:
        _writer.WriteObjectNull();
        break;
    case EventValue::Kind::String:
        WriteString(value.AsString());
        break;
    case EventValue::Kind::Integer:
        _writer.WriteMemberPrimitiveInt64(value.AsInteger());
        break;
    case EventValue::Kind::Boolean:
        _writer.WriteMemberPrimitiveBoolean(value.AsBoolean());
        break;
    }
}

std::string Encoder::Encode() {
    if (_events.size() > (std::size_t{1} << 28)) {
        throw std::length_error("an event file holds at most 2^28 events");
    }
    const auto count = static_cast<std::int32_t>(_events.size());
    std::size_t textBytes = 0;
    std::size_t fieldCount = 0;
    for (const Event& event : _events) {
        fieldCount += event.Fields().size();
        for (const auto& [name, value] : event.Fields()) {
            textBytes +=
                name.size() +
                (value.GetKind() == EventValue::Kind::String ? value.AsString().size() : 0);
        }
    }
    _writer.Reserve(1024 + textBytes + fieldCount * 24 + _events.size() * 40);
    _strings.reserve(fieldCount);

    // Ids as the runtime hands them out: breadth first from the root, an id per object when it
    // is first met, inline objects when written.
    const std::int32_t listId = NextId();
    const std::int32_t libraryId = NextId();
    const std::int32_t itemsId = NextId();
    const std::int32_t firstEventId = _nextId;
    _nextId += count;
    const std::int32_t firstMapId = _nextId;
    _nextId += count;
    std::int32_t comparerId = 0;
    std::vector<std::int32_t> pairArrayIds(_events.size(), 0);
    for (std::size_t i = 0; i < _events.size(); ++i) {
        if (comparerId == 0) {
            comparerId = NextId();
        }
        if (!_events[i].Fields().empty()) {
            pairArrayIds[i] = NextId();
        }
    }

    _writer.WriteSerializationHeader(listId);
    _writer.WriteBinaryLibrary(libraryId, EventFile::LibraryName);
    _writer.WriteClassWithMembersAndTypes(listId, ListMetadata());
    _writer.WriteMemberReference(itemsId);
    _writer.WriteInt32(count);
    _writer.WriteInt32(count); // _version: the additions that built the list

    const std::int32_t capacity = EventFile::Capacity(count);
    _writer.WriteSingleBinaryArray(itemsId, capacity,
                                   NrbfMemberType::Class(std::string(kEventClass), libraryId));
    for (std::int32_t i = 0; i < count; ++i) {
        _writer.WriteMemberReference(firstEventId + i);
    }
    if (capacity > count) {
        _writer.WriteNullRun(capacity - count);
    }

    const NrbfClassMetadata eventMetadata = EventMetadata();
    for (std::int32_t i = 0; i < count; ++i) {
        if (i == 0) {
            _writer.WriteClassWithMembersAndTypes(firstEventId, eventMetadata);
        } else {
            _writer.WriteClassWithId(firstEventId + i, firstEventId);
        }
        _writer.WriteMemberReference(firstMapId + i);
    }

    std::int32_t fullMapMetadata = 0;  // id of the first map with entries
    std::int32_t emptyMapMetadata = 0; // id of the first map without
    for (std::int32_t i = 0; i < count; ++i) {
        const std::int32_t entries =
            static_cast<std::int32_t>(_events[static_cast<std::size_t>(i)].Fields().size());
        std::int32_t& metadataId = entries > 0 ? fullMapMetadata : emptyMapMetadata;
        if (metadataId == 0) {
            metadataId = firstMapId + i;
            _writer.WriteClassWithMembersAndTypes(metadataId, DictionaryMetadata(entries > 0));
        } else {
            _writer.WriteClassWithId(firstMapId + i, metadataId);
        }
        _writer.WriteInt32(entries); // Version: one per insertion
        _writer.WriteMemberReference(comparerId);
        _writer.WriteInt32(EventFile::HashSize(entries));
        if (entries > 0) {
            _writer.WriteMemberReference(pairArrayIds[static_cast<std::size_t>(i)]);
        }
    }
    if (comparerId != 0) {
        _writer.WriteClassWithMembersAndTypes(comparerId, ComparerMetadata());
    }

    const NrbfMemberType pairType = NrbfMemberType::SystemClass(PairClass());
    std::int32_t pairMetadata = 0;
    for (std::size_t i = 0; i < _events.size(); ++i) {
        const EventFields& fields = _events[i].Fields();
        if (fields.empty()) {
            continue;
        }
        _writer.WriteSingleBinaryArray(pairArrayIds[i], static_cast<std::int32_t>(fields.size()),
                                       pairType);
        for (const auto& [name, value] : fields) {
            const std::int32_t pairId = -NextId();
            if (pairMetadata == 0) {
                pairMetadata = pairId;
                _writer.WriteClassWithMembersAndTypes(pairId, PairMetadata());
            } else {
                _writer.WriteClassWithId(pairId, pairMetadata);
            }
            WriteString(name);
            WriteValue(value);
        }
    }
    _writer.WriteMessageEnd();
    return _writer.TakeBytes();
}

// ---- reading -----------------------------------------------------------------------------

enum class ClassRole : std::uint8_t {
    Unknown,
    List,
    Event,
    MapWithPairs,
    MapWithoutPairs,
    Comparer,
    Pair,
};

class Decoder {
public:
    explicit Decoder(std::string_view bytes)
        : _graph(pulley::DecodeNrbfRecords(bytes))
        , _visited(_graph.objects.size(), 0)
        , _roles(_graph.classes.size(), ClassRole::Unknown) {}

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
    EventFields DecodeEvent(const NrbfObjectRecord& event);
    EventFields DecodeMap(const NrbfObjectRecord& map);
    std::string TextOf(const NrbfValue& value, const char* what);

    NrbfRecordGraph _graph;
    std::vector<std::uint8_t> _visited;
    std::vector<ClassRole> _roles;
    std::size_t _textBytes = 0;
};

void Decoder::CheckLibraries() const {
    for (const pulley::NrbfLibrary& library : _graph.libraries) {
        if (CanonicalAssembly(library.name) != EventFile::LibraryName) {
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
    return type.binaryType == NrbfBinaryType::SystemClass &&
           (type.className == name || CanonicalTypeName(type.className) == name);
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

std::string Decoder::TextOf(const NrbfValue& value, const char* what) {
    const NrbfObjectRecord& object = Resolve(value, what);
    if (object.kind != NrbfObjectKind::String) {
        Fail(fmt::format("{} (object {}) is not a string", what, object.id));
    }
    Visit(object, true);
    const std::string_view text = _graph.StringOf(object);
    _textBytes += text.size();
    if (_textBytes > EventFile::MaximumDecodedTextBytes) {
        Fail(fmt::format("the events hold more than {} bytes of text",
                         EventFile::MaximumDecodedTextBytes));
    }
    return std::string(text);
}

EventFields Decoder::DecodeMap(const NrbfObjectRecord& map) {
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
        return {};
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
    EventFields fields;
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
        std::string key = TextOf(pairValues[0], "a key");
        const NrbfValue& stored = pairValues[1];
        EventValue value;
        switch (stored.kind) {
        case NrbfValueKind::Null:
            break;
        case NrbfValueKind::Boolean:
            value = EventValue(stored.data != 0);
            break;
        case NrbfValueKind::Int64:
            value = EventValue(std::int64_t{stored.data});
            break;
        case NrbfValueKind::Reference:
            value = EventValue(TextOf(stored, "a value"));
            break;
        default:
            Fail(fmt::format("the value of '{}' in map {} is not a string, a 64-bit integer, a "
                             "boolean or null",
                             key, map.id));
        }
        fields.emplace_back(std::move(key), std::move(value));
    }
    // Repeated keys: a map cannot hold them (the runtime refuses such a file too).
    if (fields.size() <= 16) {
        for (std::size_t i = 1; i < fields.size(); ++i) {
            for (std::size_t j = 0; j < i; ++j) {
                if (fields[i].first == fields[j].first) {
                    Fail(fmt::format("map {} holds the key '{}' twice", map.id, fields[i].first));
                }
            }
        }
    } else {
        std::unordered_set<std::string_view> keys;
        keys.reserve(fields.size());
        for (const auto& field : fields) {
            if (!keys.insert(field.first).second) {
                Fail(fmt::format("map {} holds the key '{}' twice", map.id, field.first));
            }
        }
    }
    return fields;
}

EventFields Decoder::DecodeEvent(const NrbfObjectRecord& event) {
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
    return DecodeMap(Resolve(_graph.MemberValues(event)[0], "an event's _fields"));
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
    std::vector<EventFields> events;
    // Bounded by the elements read, not by the count the file claims.
    events.reserve(std::min(static_cast<std::size_t>(size), array.elements.size()));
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
        events.push_back(DecodeEvent(Resolve(element, "an event")));
        ++slot;
    }
    for (std::size_t i = 0; i < _graph.objects.size(); ++i) {
        if (_visited[i] == 0) {
            Fail(fmt::format("object {} is not part of the list of events", _graph.objects[i].id));
        }
    }
    return events;
}

} // namespace

std::int32_t EventFile::Capacity(std::int32_t count) {
    if (count <= 0) {
        return 0;
    }
    std::int64_t capacity = 4;
    while (capacity < count) {
        capacity *= 2;
    }
    return static_cast<std::int32_t>(
        std::min<std::int64_t>(capacity, std::numeric_limits<std::int32_t>::max()));
}

std::int32_t EventFile::HashSize(std::int32_t count) {
    if (count <= 0) {
        return 0;
    }
    std::int64_t size = GetPrime(0);
    while (size < count) {
        size = GetPrime(2 * size);
    }
    return static_cast<std::int32_t>(size);
}

std::string EventFile::Encode(const std::vector<Event>& events) {
    return Encoder(events).Encode();
}

std::vector<Event> EventFile::Decode(std::string_view bytes) {
    std::vector<EventFields> maps = Decoder(bytes).Decode();
    std::vector<Event> events;
    events.reserve(maps.size());
    for (EventFields& fields : maps) {
        // Checked by the decoder: unique names; the reader made all text UTF-8.
        events.push_back(Event(std::make_shared<const EventFields>(std::move(fields))));
    }
    return events;
}

} // namespace Talvo::Kit::EventKit
