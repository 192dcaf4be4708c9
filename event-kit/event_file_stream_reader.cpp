#include "event-kit/event_file_stream_reader.h"

#include "engine/core/nrbf_format.h"
#include "engine/core/nrbf_reader.h"
#include "event-kit/event_file.h"
#include "event-kit/event_file_keys.h"
#include "event-kit/event_file_names.h"

#include <algorithm>
#include <memory>
#include <tuple>

namespace Talvo::Kit::EventKit::event_file_detail {

namespace {

using pulley::NrbfBinaryType;
using pulley::NrbfPrimitiveType;
using pulley::NrbfRecordType;

// Thrown when the bytes leave the shape; caught at the reader's entry, so it never escapes and
// costs nothing on the bytes that stay in it.
struct OtherShape {};

[[noreturn]] void Leave() {
    throw OtherShape{};
}

void Need(bool condition) {
    if (!condition) [[unlikely]] {
        Leave();
    }
}

// The graph reader compares names after repairing their UTF-8; a repaired name never matches,
// so neither may the raw bytes of a malformed one.
bool Names(std::string_view name, const std::string& canonical) {
    return name == canonical || (pulley::NrbfReader::IsUtf8(name) && NamesClass(name, canonical));
}

// The byte-level reads are NrbfReader's; running out of bytes or a malformed length throws its
// NrbfFormatError, which leaves the shape as OtherShape does.
class Cursor {
public:
    explicit Cursor(std::string_view bytes)
        : _reader(bytes) {}

    std::size_t Left() const { return _reader.Remaining(); }

    std::uint8_t Byte() { return _reader.ReadByte(); }
    std::int32_t Int32() { return _reader.ReadInt32(); }
    std::int64_t Int64() { return _reader.ReadInt64(); }
    /// A LengthPrefixedString's bytes, a view into the stream.
    std::string_view Text() { return _reader.ReadLengthPrefixedBytes(); }

    void Expect(std::uint8_t byte) { Need(Byte() == byte); }
    void Expect(NrbfRecordType type) { Expect(static_cast<std::uint8_t>(type)); }
    void Expect(NrbfBinaryType type) { Expect(static_cast<std::uint8_t>(type)); }
    void Expect(NrbfPrimitiveType type) { Expect(static_cast<std::uint8_t>(type)); }
    void ExpectText(std::string_view text) { Need(Text() == text); }

private:
    pulley::NrbfReader _reader;
};

// True when both lists view the very same bytes of the stream: the same texts.
bool SameViews(const std::vector<std::string_view>& a, const std::vector<std::string_view>& b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (a[i].data() != b[i].data() || a[i].size() != b[i].size()) {
            return false;
        }
    }
    return true;
}

// A field value as read, before it is built in place: its kind, and its string (an index in
// the strings read) or number.
struct Scalar {
    EventValue::Kind kind = EventValue::Kind::Null;
    std::uint32_t string = 0;
    std::int64_t number = 0;
};

// A string object of the stream. Its first value owns a copy of the text; a second value makes
// it shared, and every value from then on shares it.
struct StoredString {
    static constexpr std::uint32_t kNoValue = ~std::uint32_t{0};

    std::string_view text;
    std::shared_ptr<const std::string> shared;
    // Where the first value holding the text is, while it owns its copy.
    std::uint32_t firstMap = kNoValue;
    std::uint32_t firstField = 0;
};

class StreamReader {
public:
    explicit StreamReader(std::string_view bytes)
        : _in(bytes)
        , _byteCount(bytes.size()) {}

    std::vector<EventFields> Read();

private:
    // A map's pair array, due after the comparer: its id, its map, its map's HashSize.
    struct PairArray {
        std::int32_t id;
        std::size_t map;
        std::int32_t hashSize;
    };

    // Ids are unique when the objects referred to come with rising positive ids, and the inline
    // ones (pairs, strings) with positive ids rising past all of those or negative ids falling.
    std::int32_t TopLevelId();
    std::int32_t InlineId();
    std::vector<std::int32_t> ReadList(std::int32_t rootId);
    void ReadEvents(std::vector<std::int32_t>& ids);
    std::vector<PairArray> ReadMaps(const std::vector<std::int32_t>& mapIds);
    bool ReadMapMetadata();
    void ReadPairs(const PairArray& array);
    void AddString(EventFields& fields, std::uint32_t map, std::string_view key,
                   StoredString& text);
    std::string_view Key();
    Scalar Value();
    /// After the record type: the string's index in _strings.
    std::uint32_t NewString();
    std::uint32_t EarlierString();

    Cursor _in;
    std::size_t _byteCount;
    std::int32_t _lastTopLevelId = 0;
    std::int32_t _lastInlineId = 0; // set past the last object referred to before the pairs
    std::int32_t _lastNegativeId = 0;
    std::int32_t _libraryId = 0;
    std::int32_t _comparerId = 0;
    std::int32_t _pairMetadataId = 0;
    // The strings read, and by id: _stringAt[id - _firstStringId] is an index in _strings plus
    // one, 0 for no string. Ids rise, so the table only grows at its end.
    std::vector<StoredString> _strings;
    std::vector<std::uint32_t> _stringAt;
    std::int32_t _firstStringId = 0;
    std::size_t _textBytes = 0;
    // The keys of the map being read, and of the last map found to hold no key twice: maps
    // whose keys are the same string objects need no second look.
    std::vector<std::string_view> _keys;
    std::vector<std::string_view> _checkedKeys;
    std::vector<EventFields> _maps;
};

std::int32_t StreamReader::TopLevelId() {
    const std::int32_t id = _in.Int32();
    Need(id > _lastTopLevelId);
    _lastTopLevelId = id;
    return id;
}

std::int32_t StreamReader::InlineId() {
    const std::int32_t id = _in.Int32();
    if (id > 0) {
        Need(id > _lastInlineId);
        _lastInlineId = id;
    } else {
        Need(id < _lastNegativeId);
        _lastNegativeId = id;
    }
    return id;
}

std::vector<std::int32_t> StreamReader::ReadList(std::int32_t rootId) {
    _in.Expect(NrbfRecordType::SystemClassWithMembersAndTypes);
    Need(TopLevelId() == rootId);
    Need(Names(_in.Text(), ListClass()));
    Need(_in.Int32() == 3);
    _in.ExpectText("_items");
    _in.ExpectText("_size");
    _in.ExpectText("_version");
    const std::uint8_t itemsType = _in.Byte();
    _in.Expect(NrbfBinaryType::Primitive);
    _in.Expect(NrbfBinaryType::Primitive);
    if (itemsType == static_cast<std::uint8_t>(NrbfBinaryType::Class)) {
        _in.ExpectText(kEventArrayClass);
        Need(_in.Int32() == _libraryId);
    } else {
        Need(itemsType == static_cast<std::uint8_t>(NrbfBinaryType::ObjectArray));
    }
    _in.Expect(NrbfPrimitiveType::Int32);
    _in.Expect(NrbfPrimitiveType::Int32);
    _in.Expect(NrbfRecordType::MemberReference);
    const std::int32_t itemsId = _in.Int32();
    const std::int32_t size = _in.Int32();
    _in.Int32(); // _version: any

    std::int32_t length = 0;
    const std::uint8_t arrayType = _in.Byte();
    if (arrayType == static_cast<std::uint8_t>(NrbfRecordType::BinaryArray)) {
        Need(TopLevelId() == itemsId);
        _in.Expect(0);          // one dimension
        Need(_in.Int32() == 1); // of rank 1
        length = _in.Int32();
        _in.Expect(NrbfBinaryType::Class);
        _in.ExpectText(kEventClass);
        Need(_in.Int32() == _libraryId);
    } else {
        Need(arrayType == static_cast<std::uint8_t>(NrbfRecordType::ArraySingleObject));
        Need(TopLevelId() == itemsId);
        length = _in.Int32();
    }
    Need(length >= 0 && size >= 0 && size <= length);

    // The events by reference within the count, nulls after it.
    std::vector<std::int32_t> eventIds;
    eventIds.reserve(std::min(static_cast<std::size_t>(size), _in.Left() / 5));
    for (std::int64_t slot = 0; slot < length;) {
        std::int64_t nulls = 0;
        switch (static_cast<NrbfRecordType>(_in.Byte())) {
        case NrbfRecordType::MemberReference:
            Need(slot < size);
            eventIds.push_back(_in.Int32());
            ++slot;
            continue;
        case NrbfRecordType::ObjectNull:
            nulls = 1;
            break;
        case NrbfRecordType::ObjectNullMultiple256:
            nulls = _in.Byte();
            break;
        case NrbfRecordType::ObjectNullMultiple:
            nulls = _in.Int32();
            break;
        default:
            Leave();
        }
        Need(slot >= size && nulls >= 1 && nulls <= length - slot);
        slot += nulls;
    }
    return eventIds;
}

void StreamReader::ReadEvents(std::vector<std::int32_t>& ids) {
    // Each event's id becomes its map's id, the object due in its place next.
    std::int32_t metadataId = 0;
    for (std::int32_t& id : ids) {
        const std::uint8_t type = _in.Byte();
        if (type == static_cast<std::uint8_t>(NrbfRecordType::ClassWithId) && metadataId != 0) {
            Need(TopLevelId() == id);
            Need(_in.Int32() == metadataId);
        } else {
            Need(type == static_cast<std::uint8_t>(NrbfRecordType::ClassWithMembersAndTypes) &&
                 metadataId == 0);
            Need(TopLevelId() == id);
            _in.ExpectText(kEventClass);
            Need(_in.Int32() == 1);
            _in.ExpectText("_fields");
            _in.Expect(NrbfBinaryType::SystemClass);
            Need(Names(_in.Text(), DictionaryClass()));
            Need(_in.Int32() == _libraryId);
            metadataId = id;
        }
        _in.Expect(NrbfRecordType::MemberReference);
        id = _in.Int32();
    }
}

bool StreamReader::ReadMapMetadata() {
    Need(Names(_in.Text(), DictionaryClass()));
    const std::int32_t members = _in.Int32();
    Need(members == 3 || members == 4);
    const bool pairs = members == 4;
    _in.ExpectText("Version");
    _in.ExpectText("Comparer");
    _in.ExpectText("HashSize");
    if (pairs) {
        _in.ExpectText("KeyValuePairs");
    }
    _in.Expect(NrbfBinaryType::Primitive);
    _in.Expect(NrbfBinaryType::SystemClass);
    _in.Expect(NrbfBinaryType::Primitive);
    if (pairs) {
        _in.Expect(NrbfBinaryType::SystemClass);
    }
    _in.Expect(NrbfPrimitiveType::Int32);
    Need(Names(_in.Text(), ComparerClass()));
    _in.Expect(NrbfPrimitiveType::Int32);
    if (pairs) {
        Need(Names(_in.Text(), PairArrayClass()));
    }
    return pairs;
}

std::vector<StreamReader::PairArray>
StreamReader::ReadMaps(const std::vector<std::int32_t>& mapIds) {
    std::int32_t withPairs = 0; // the ids of the two metadata records
    std::int32_t withoutPairs = 0;
    std::vector<PairArray> arrays;
    arrays.reserve(mapIds.size());
    for (std::size_t i = 0; i < mapIds.size(); ++i) {
        const std::uint8_t type = _in.Byte();
        bool pairs = false;
        if (type == static_cast<std::uint8_t>(NrbfRecordType::ClassWithId)) {
            Need(TopLevelId() == mapIds[i]);
            const std::int32_t metadataId = _in.Int32();
            Need(metadataId != 0 && (metadataId == withPairs || metadataId == withoutPairs));
            pairs = metadataId == withPairs;
        } else {
            Need(type == static_cast<std::uint8_t>(NrbfRecordType::SystemClassWithMembersAndTypes));
            Need(TopLevelId() == mapIds[i]);
            pairs = ReadMapMetadata();
            std::int32_t& metadataId = pairs ? withPairs : withoutPairs;
            Need(metadataId == 0);
            metadataId = mapIds[i];
        }
        _in.Int32(); // Version: any
        const std::uint8_t comparer = _in.Byte();
        if (comparer == static_cast<std::uint8_t>(NrbfRecordType::MemberReference)) {
            const std::int32_t id = _in.Int32();
            if (_comparerId == 0) {
                // Breadth first, the comparer comes before the pair arrays only when the first
                // map to refer to it comes before every pair array.
                Need(id != 0 && arrays.empty());
                _comparerId = id;
            } else {
                Need(id == _comparerId);
            }
        } else {
            Need(comparer == static_cast<std::uint8_t>(NrbfRecordType::ObjectNull));
        }
        const std::int32_t hashSize = _in.Int32();
        if (!pairs) {
            Need(hashSize == 0);
            continue;
        }
        Need(hashSize >= 0);
        _in.Expect(NrbfRecordType::MemberReference);
        arrays.push_back({_in.Int32(), i, hashSize});
    }
    return arrays;
}

std::uint32_t StreamReader::NewString() {
    const std::int32_t id = InlineId();
    Need(id > 0);
    const std::string_view text = _in.Text();
    Need(pulley::NrbfReader::IsUtf8(text)); // the graph reader repairs it
    if (_strings.empty()) {
        _firstStringId = id;
    }
    const auto at = static_cast<std::size_t>(id - _firstStringId);
    Need(at < _byteCount); // a table no larger than the bytes
    if (at >= _stringAt.size()) {
        _stringAt.resize(at + 1, 0);
    }
    StoredString& stored = _strings.emplace_back();
    stored.text = text;
    _stringAt[at] = static_cast<std::uint32_t>(_strings.size());
    return static_cast<std::uint32_t>(_strings.size() - 1);
}

std::uint32_t StreamReader::EarlierString() {
    const std::int64_t at = std::int64_t{_in.Int32()} - _firstStringId;
    Need(!_strings.empty() && at >= 0 && static_cast<std::uint64_t>(at) < _stringAt.size());
    const std::uint32_t index = _stringAt[static_cast<std::size_t>(at)];
    Need(index != 0);
    return index - 1;
}

std::string_view StreamReader::Key() {
    const auto type = static_cast<NrbfRecordType>(_in.Byte());
    std::uint32_t index = 0;
    if (type == NrbfRecordType::BinaryObjectString) {
        index = NewString();
    } else {
        Need(type == NrbfRecordType::MemberReference);
        index = EarlierString();
    }
    const std::string_view text = _strings[index].text;
    _textBytes += text.size();
    Need(_textBytes <= EventFile::MaximumDecodedTextBytes);
    return text;
}

Scalar StreamReader::Value() {
    Scalar value;
    switch (static_cast<NrbfRecordType>(_in.Byte())) {
    case NrbfRecordType::ObjectNull:
        return value;
    case NrbfRecordType::MemberPrimitiveTyped: {
        const auto primitive = static_cast<NrbfPrimitiveType>(_in.Byte());
        if (primitive == NrbfPrimitiveType::Int64) {
            value.kind = EventValue::Kind::Integer;
            value.number = _in.Int64();
        } else {
            Need(primitive == NrbfPrimitiveType::Boolean);
            value.kind = EventValue::Kind::Boolean;
            value.number = _in.Byte();
            Need(value.number <= 1);
        }
        return value;
    }
    case NrbfRecordType::BinaryObjectString:
        value.string = NewString();
        break;
    case NrbfRecordType::MemberReference:
        value.string = EarlierString();
        break;
    default:
        Leave();
    }
    value.kind = EventValue::Kind::String;
    _textBytes += _strings[value.string].text.size();
    Need(_textBytes <= EventFile::MaximumDecodedTextBytes);
    return value;
}

void StreamReader::AddString(EventFields& fields, std::uint32_t map, std::string_view key,
                             StoredString& text) {
    const auto name = std::forward_as_tuple(key);
    if (!text.shared && text.firstMap == StoredString::kNoValue) {
        fields.emplace_back(std::piecewise_construct, name, std::forward_as_tuple(text.text));
        text.firstMap = map;
        text.firstField = static_cast<std::uint32_t>(fields.size() - 1);
        return;
    }
    if (!text.shared) {
        // The second value of this text: from now on one copy serves them all.
        text.shared = std::make_shared<const std::string>(text.text);
        _maps[text.firstMap][text.firstField].second = EventValue(text.shared);
    }
    fields.emplace_back(std::piecewise_construct, name, std::forward_as_tuple(text.shared));
}

void StreamReader::ReadPairs(const PairArray& array) {
    EventFields& fields = _maps[array.map];
    _in.Expect(NrbfRecordType::BinaryArray);
    Need(TopLevelId() == array.id);
    _in.Expect(0);
    Need(_in.Int32() == 1);
    const std::int32_t length = _in.Int32();
    Need(length >= 0 && (array.hashSize > 0 || length == 0));
    _in.Expect(NrbfBinaryType::SystemClass);
    Need(Names(_in.Text(), PairClass()));
    // A pair takes at least 15 bytes: room for the entries the bytes can hold, no more.
    fields.reserve(std::min(static_cast<std::size_t>(length), _in.Left() / 15));
    _keys.clear();
    for (std::int32_t i = 0; i < length; ++i) {
        const std::uint8_t type = _in.Byte();
        if (type == static_cast<std::uint8_t>(NrbfRecordType::ClassWithId) &&
            _pairMetadataId != 0) {
            InlineId();
            Need(_in.Int32() == _pairMetadataId);
        } else {
            Need(type ==
                     static_cast<std::uint8_t>(NrbfRecordType::SystemClassWithMembersAndTypes) &&
                 _pairMetadataId == 0);
            _pairMetadataId = InlineId();
            Need(Names(_in.Text(), PairClass()));
            Need(_in.Int32() == 2);
            _in.ExpectText("key");
            _in.ExpectText("value");
            _in.Expect(NrbfBinaryType::String);
            _in.Expect(NrbfBinaryType::Object);
        }
        const std::string_view key = Key();
        _keys.push_back(key);
        const Scalar value = Value();
        // Each string built once, in its place.
        const auto name = std::forward_as_tuple(key);
        switch (value.kind) {
        case EventValue::Kind::Null:
            fields.emplace_back(std::piecewise_construct, name, std::forward_as_tuple());
            break;
        case EventValue::Kind::String:
            AddString(fields, static_cast<std::uint32_t>(array.map), key, _strings[value.string]);
            break;
        case EventValue::Kind::Integer:
            fields.emplace_back(std::piecewise_construct, name,
                                std::forward_as_tuple(value.number));
            break;
        case EventValue::Kind::Boolean:
            fields.emplace_back(std::piecewise_construct, name,
                                std::forward_as_tuple(value.number != 0));
            break;
        }
    }
    if (!SameViews(_keys, _checkedKeys)) {
        Need(!RepeatedKey(_keys, [](std::string_view key) { return key; }));
        _checkedKeys.swap(_keys);
    }
}

std::vector<EventFields> StreamReader::Read() {
    _in.Expect(NrbfRecordType::SerializedStreamHeader);
    const std::int32_t rootId = _in.Int32();
    Need(_in.Int32() == pulley::kNrbfNoHeaders);
    Need(_in.Int32() == pulley::kNrbfMajorVersion);
    Need(_in.Int32() == pulley::kNrbfMinorVersion);
    _in.Expect(NrbfRecordType::BinaryLibrary);
    _libraryId = _in.Int32();
    Need(_libraryId != 0);
    const std::string_view library = _in.Text();
    Need(IsEventKitLibrary(library));

    std::vector<std::int32_t> ids = ReadList(rootId);
    ReadEvents(ids);
    const std::vector<PairArray> arrays = ReadMaps(ids);
    if (_comparerId != 0) {
        _in.Expect(NrbfRecordType::SystemClassWithMembersAndTypes);
        Need(TopLevelId() == _comparerId);
        Need(Names(_in.Text(), ComparerClass()));
        Need(_in.Int32() == 0);
    }
    // The pair arrays, due next, come with rising ids: the inline objects' ids pass the last.
    std::int32_t lastId = _lastTopLevelId;
    for (const PairArray& array : arrays) {
        Need(array.id > lastId);
        lastId = array.id;
    }
    _lastInlineId = lastId;
    // Room for the usual: a new text or two per event (each at least 6 bytes), a string id
    // every 32 bytes or so.
    _strings.reserve(std::min(2 * ids.size() + 16, _in.Left() / 6));
    _stringAt.reserve(_byteCount / 32);
    _maps.resize(ids.size());
    for (const PairArray& array : arrays) {
        ReadPairs(array);
    }
    _in.Expect(NrbfRecordType::MessageEnd);
    Need(_in.Left() == 0);
    return std::move(_maps);
}

} // namespace

std::optional<std::vector<EventFields>> ReadEventStream(std::string_view bytes) {
    try {
        return StreamReader(bytes).Read();
    } catch (const OtherShape&) {
        return std::nullopt;
    } catch (const pulley::NrbfFormatError&) {
        return std::nullopt;
    }
}

} // namespace Talvo::Kit::EventKit::event_file_detail
