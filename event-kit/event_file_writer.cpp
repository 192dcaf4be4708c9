#include "event-kit/event_file_writer.h"

#include "engine/core/nrbf_writer.h"
#include "event-kit/event_file.h"
#include "event-kit/event_file_names.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <limits>
#include <stdexcept>

namespace Talvo::Kit::EventKit::event_file_detail {

namespace {

using pulley::NrbfClassMetadata;
using pulley::NrbfMemberType;
using pulley::NrbfPrimitiveType;
using pulley::NrbfRecordType;

// The first ids, as the runtime hands them out: the root list, the library its class names
// first, the list's array. The fixed records below carry the library's.
constexpr std::int32_t kListId = 1;
constexpr std::int32_t kLibraryId = 2;
constexpr std::int32_t kItemsId = 3;

// ---- the records that never change ---------------------------------------------------------

// A record as pulley::NrbfWriter writes it, split at its object id: the type byte, then (after
// the id) the bytes that follow it. Made once, copied into every file.
struct FixedRecord {
    std::uint8_t type = 0;
    std::string tail;
};

FixedRecord ClassRecord(const NrbfClassMetadata& metadata) {
    pulley::NrbfWriter writer;
    writer.WriteClassWithMembersAndTypes(1, metadata);
    const std::string& bytes = writer.Bytes();
    return {static_cast<std::uint8_t>(bytes[0]), bytes.substr(5)};
}

// The bytes of a one-dimension BinaryArray after its length: the element type.
std::string ElementType(const NrbfMemberType& type) {
    pulley::NrbfWriter writer;
    writer.WriteSingleBinaryArray(1, 0, type);
    return writer.Bytes().substr(14);
}

struct FixedRecords {
    FixedRecord list;
    FixedRecord event;
    FixedRecord mapWithPairs;
    FixedRecord mapWithoutPairs;
    FixedRecord comparer;
    FixedRecord pair;
    std::string eventElement;
    std::string pairElement;
};

NrbfClassMetadata MapMetadata(bool withPairs) {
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

FixedRecords MakeFixedRecords() {
    FixedRecords records;
    NrbfClassMetadata list;
    list.name = ListClass();
    list.memberNames = {"_items", "_size", "_version"};
    list.memberTypes = {NrbfMemberType::Class(std::string(kEventArrayClass), kLibraryId),
                        NrbfMemberType::Primitive(NrbfPrimitiveType::Int32),
                        NrbfMemberType::Primitive(NrbfPrimitiveType::Int32)};
    records.list = ClassRecord(list);

    NrbfClassMetadata event;
    event.name = std::string(kEventClass);
    event.libraryId = kLibraryId;
    event.memberNames = {"_fields"};
    event.memberTypes = {NrbfMemberType::SystemClass(DictionaryClass())};
    records.event = ClassRecord(event);

    records.mapWithPairs = ClassRecord(MapMetadata(true));
    records.mapWithoutPairs = ClassRecord(MapMetadata(false));

    NrbfClassMetadata comparer;
    comparer.name = ComparerClass();
    records.comparer = ClassRecord(comparer);

    NrbfClassMetadata pair;
    pair.name = PairClass();
    pair.memberNames = {"key", "value"};
    pair.memberTypes = {NrbfMemberType::String(), NrbfMemberType::Object()};
    records.pair = ClassRecord(pair);

    records.eventElement = ElementType(NrbfMemberType::Class(std::string(kEventClass), kLibraryId));
    records.pairElement = ElementType(NrbfMemberType::SystemClass(PairClass()));
    return records;
}

const FixedRecords& Fixed() {
    static const FixedRecords records = MakeFixedRecords();
    return records;
}

// ---- bytes -----------------------------------------------------------------------------------

// A buffer sized ahead from the events. Each record reserves room for its longest form, writes
// with plain stores and commits what it wrote; a low estimate costs a regrowth, never an overrun.
class ByteSink {
public:
    explicit ByteSink(std::size_t expectedBytes) { _bytes.resize(expectedBytes); }

    /// Where to write at least `count` more bytes.
    char* Reserve(std::size_t count) {
        if (count > _bytes.size() - _size) [[unlikely]] {
            _bytes.resize(std::max(2 * _bytes.size(), _size + count));
        }
        return _bytes.data() + _size;
    }
    /// The bytes up to `end`, in the room reserved last, are written.
    void Commit(const char* end) { _size = static_cast<std::size_t>(end - _bytes.data()); }

    /// The bytes written; the sink is spent.
    std::string Take() {
        _bytes.resize(_size);
        return std::move(_bytes);
    }

private:
    std::string _bytes;
    std::size_t _size = 0;
};

// Stores at `at` and return the position after. Little-endian integers.
char* Put(char* at, std::uint8_t value) {
    *at = static_cast<char>(value);
    return at + 1;
}
char* Put(char* at, NrbfRecordType type) {
    return Put(at, static_cast<std::uint8_t>(type));
}
char* PutInt32(char* at, std::int32_t value) {
    const auto bits = static_cast<std::uint32_t>(value);
    for (int i = 0; i < 4; ++i) {
        at[i] = static_cast<char>((bits >> (8 * i)) & 0xFF);
    }
    return at + 4;
}
char* PutInt64(char* at, std::int64_t value) {
    const auto bits = static_cast<std::uint64_t>(value);
    for (int i = 0; i < 8; ++i) {
        at[i] = static_cast<char>((bits >> (8 * i)) & 0xFF);
    }
    return at + 8;
}
char* PutBytes(char* at, std::string_view bytes) {
    if (!bytes.empty()) {
        std::memcpy(at, bytes.data(), bytes.size());
    }
    return at + bytes.size();
}

// The room a LengthPrefixedString may take: a prefix of up to 5 bytes and the text.
constexpr std::size_t kPrefixedRoom = 5;

void CheckLength(std::string_view utf8) {
    if (utf8.size() > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max())) {
        throw std::length_error("an MS-NRBF string holds at most 2^31 - 1 bytes");
    }
}

/// A LengthPrefixedString: the byte count in 7-bit groups, low first, then the bytes. The
/// length is checked already.
char* PutPrefixed(char* at, std::string_view utf8) {
    auto length = static_cast<std::uint32_t>(utf8.size());
    while (length >= 0x80) {
        at = Put(at, static_cast<std::uint8_t>((length & 0x7F) | 0x80));
        length >>= 7;
    }
    at = Put(at, static_cast<std::uint8_t>(length));
    return PutBytes(at, utf8);
}

// ---- strings written -------------------------------------------------------------------------

std::uint64_t Load64(const char* at) {
    std::uint64_t word;
    std::memcpy(&word, at, sizeof word);
    return word;
}

// Field names and the usual values are short: compared with two words, not a library call.
bool SameBytes(const char* a, const char* b, std::size_t size) {
    if (size >= 8 && size <= 16) {
        return Load64(a) == Load64(b) && Load64(a + size - 8) == Load64(b + size - 8);
    }
    return std::memcmp(a, b, size) == 0;
}

// A quick multiplicative hash, eight bytes at a time; the table compares the text anyway.
std::uint64_t HashText(std::string_view text) {
    constexpr std::uint64_t k = 0x9E3779B97F4A7C15ull;
    const char* data = text.data();
    const std::size_t size = text.size();
    std::uint64_t hash = size * k;
    std::size_t i = 0;
    for (; i + 8 <= size; i += 8) {
        hash = (hash ^ Load64(data + i)) * k;
    }
    if (i < size) {
        std::uint64_t last = 0;
        if (size >= 8) {
            last = Load64(data + size - 8); // overlaps the bytes hashed already
        } else {
            std::memcpy(&last, data + i, size - i);
        }
        hash = (hash ^ last) * k;
    }
    hash ^= hash >> 32;
    return hash * k;
}

// The id of each distinct text written, by value: open addressing in a power-of-two table kept
// at most half full.
class StringIds {
public:
    /// Room for about `expected` texts before it first grows.
    explicit StringIds(std::size_t expected) {
        _slots.resize(std::bit_ceil(std::max<std::size_t>(64, 2 * expected)));
        _shift = 64 - std::countr_zero(_slots.size());
    }

    /// The id `text` was written with, or 0 after recording `id` for it.
    std::int32_t FindOrAdd(std::string_view text, std::int32_t id);

private:
    struct Slot {
        const char* data = nullptr;
        std::size_t size = 0;
        std::int32_t id = 0; // 0: empty
    };

    void Grow();

    std::vector<Slot> _slots;
    int _shift = 0;
    std::size_t _used = 0;
};

std::int32_t StringIds::FindOrAdd(std::string_view text, std::int32_t id) {
    const std::size_t mask = _slots.size() - 1;
    for (std::size_t i = HashText(text) >> _shift;; i = (i + 1) & mask) {
        Slot& slot = _slots[i];
        if (slot.id == 0) {
            slot = {text.data(), text.size(), id};
            if (++_used * 2 > _slots.size()) {
                Grow();
            }
            return 0;
        }
        if (slot.size == text.size() && SameBytes(slot.data, text.data(), text.size())) {
            return slot.id;
        }
    }
}

void StringIds::Grow() {
    std::vector<Slot> old = std::move(_slots);
    _slots.assign(old.size() * 2, Slot{});
    --_shift;
    const std::size_t mask = _slots.size() - 1;
    for (const Slot& slot : old) {
        if (slot.id == 0) {
            continue;
        }
        std::size_t i = HashText({slot.data, slot.size}) >> _shift;
        while (_slots[i].id != 0) {
            i = (i + 1) & mask;
        }
        _slots[i] = slot;
    }
}

// The text written last at one field position and its id. Events mostly repeat their field
// names and many of their values at the same positions: those need no hashing.
struct RecentText {
    const char* data = nullptr;
    std::size_t size = 0;
    std::int32_t id = 0; // 0: none yet

    bool Is(std::string_view text) const {
        return id != 0 && size == text.size() &&
               (data == text.data() || SameBytes(data, text.data(), size));
    }
};

// ---- the graph -------------------------------------------------------------------------------

class Encoder {
public:
    Encoder(const std::vector<Event>& events, std::size_t textBytes, std::size_t fieldCount)
        : _events(events)
        , _fixed(Fixed())
        , _out(2048 + textBytes + 24 * fieldCount +
               (48 + _fixed.pairElement.size()) * events.size())
        , _strings(events.size()) {}

    std::string Encode();

private:
    std::int32_t NextId() { return _nextId++; }
    void FixedClass(const FixedRecord& record, std::int32_t objectId);
    void ClassWithId(std::int32_t objectId, std::int32_t metadataId);
    void Reference(std::int32_t id);
    void Array(std::int32_t objectId, std::int32_t length, std::string_view elementType);
    void NullRun(std::int32_t count);
    void Pair(std::int32_t pairId, std::int32_t metadataId, const std::string& name,
              const EventValue& value, std::size_t position);
    char* PutText(char* at, std::string_view text, RecentText& recent);

    const std::vector<Event>& _events;
    const FixedRecords& _fixed;
    ByteSink _out;
    StringIds _strings;
    // By field position: the last name and the last string value written there.
    std::vector<RecentText> _recentNames;
    std::vector<RecentText> _recentValues;
    std::int32_t _nextId = kItemsId + 1;
};

void Encoder::FixedClass(const FixedRecord& record, std::int32_t objectId) {
    char* at = _out.Reserve(5 + record.tail.size());
    at = Put(at, record.type);
    at = PutInt32(at, objectId);
    _out.Commit(PutBytes(at, record.tail));
}

void Encoder::ClassWithId(std::int32_t objectId, std::int32_t metadataId) {
    char* at = _out.Reserve(9);
    at = Put(at, NrbfRecordType::ClassWithId);
    at = PutInt32(at, objectId);
    _out.Commit(PutInt32(at, metadataId));
}

void Encoder::Reference(std::int32_t id) {
    char* at = _out.Reserve(5);
    at = Put(at, NrbfRecordType::MemberReference);
    _out.Commit(PutInt32(at, id));
}

void Encoder::Array(std::int32_t objectId, std::int32_t length, std::string_view elementType) {
    char* at = _out.Reserve(14 + elementType.size());
    at = Put(at, NrbfRecordType::BinaryArray);
    at = PutInt32(at, objectId);
    at = Put(at, std::uint8_t{0}); // BinaryArrayType Single
    at = PutInt32(at, 1);          // rank
    at = PutInt32(at, length);
    _out.Commit(PutBytes(at, elementType));
}

void Encoder::NullRun(std::int32_t count) {
    char* at = _out.Reserve(5);
    if (count == 1) {
        at = Put(at, NrbfRecordType::ObjectNull);
    } else if (count < 256) {
        at = Put(at, NrbfRecordType::ObjectNullMultiple256);
        at = Put(at, static_cast<std::uint8_t>(count));
    } else {
        at = Put(at, NrbfRecordType::ObjectNullMultiple);
        at = PutInt32(at, count);
    }
    _out.Commit(at);
}

char* Encoder::PutText(char* at, std::string_view text, RecentText& recent) {
    // A text written before is referred to, as the runtime does for one string object.
    std::int32_t id = recent.Is(text) ? recent.id : _strings.FindOrAdd(text, _nextId);
    if (id != 0) {
        at = Put(at, NrbfRecordType::MemberReference);
        at = PutInt32(at, id);
    } else {
        id = NextId();
        at = Put(at, NrbfRecordType::BinaryObjectString);
        at = PutInt32(at, id);
        at = PutPrefixed(at, text);
    }
    recent = {text.data(), text.size(), id};
    return at;
}

void Encoder::Pair(std::int32_t pairId, std::int32_t metadataId, const std::string& name,
                   const EventValue& value, std::size_t position) {
    const EventValue::Kind kind = value.GetKind();
    const std::string_view text =
        kind == EventValue::Kind::String ? std::string_view(value.AsString()) : std::string_view();
    CheckLength(name);
    CheckLength(text);
    // The first pair carries the class's metadata, the others refer to it.
    const bool first = pairId == metadataId;
    if (first) {
        FixedClass(_fixed.pair, pairId);
    }
    // The ClassWithId, the name and the value (a string, or at most 10 bytes).
    char* at =
        _out.Reserve(9 + (5 + kPrefixedRoom + name.size()) + (5 + kPrefixedRoom + text.size()));
    if (!first) {
        at = Put(at, NrbfRecordType::ClassWithId);
        at = PutInt32(at, pairId);
        at = PutInt32(at, metadataId);
    }
    at = PutText(at, name, _recentNames[position]);
    switch (kind) {
    case EventValue::Kind::Null:
        at = Put(at, NrbfRecordType::ObjectNull);
        break;
    case EventValue::Kind::String:
        at = PutText(at, text, _recentValues[position]);
        break;
    case EventValue::Kind::Integer:
        at = Put(at, NrbfRecordType::MemberPrimitiveTyped);
        at = Put(at, static_cast<std::uint8_t>(NrbfPrimitiveType::Int64));
        at = PutInt64(at, value.AsInteger());
        break;
    case EventValue::Kind::Boolean:
        at = Put(at, NrbfRecordType::MemberPrimitiveTyped);
        at = Put(at, static_cast<std::uint8_t>(NrbfPrimitiveType::Boolean));
        at = Put(at, static_cast<std::uint8_t>(value.AsBoolean() ? 1 : 0));
        break;
    }
    _out.Commit(at);
}

std::string Encoder::Encode() {
    const auto count = static_cast<std::int32_t>(_events.size());

    // Ids as the runtime hands them out: breadth first from the root, an id per object when it
    // is first met, inline objects when written. The first three are fixed.
    const std::int32_t firstEventId = _nextId;
    _nextId += count;
    const std::int32_t firstMapId = _nextId;
    _nextId += count;
    const std::int32_t comparerId = count > 0 ? NextId() : 0;
    // The pair arrays follow in event order, skipping maps without entries.
    const std::int32_t firstPairArrayId = _nextId;

    char* at = _out.Reserve(17 + 5 + kPrefixedRoom + EventFile::LibraryName.size());
    at = Put(at, NrbfRecordType::SerializedStreamHeader);
    at = PutInt32(at, kListId);
    at = PutInt32(at, pulley::kNrbfNoHeaders);
    at = PutInt32(at, pulley::kNrbfMajorVersion);
    at = PutInt32(at, pulley::kNrbfMinorVersion);
    at = Put(at, NrbfRecordType::BinaryLibrary);
    at = PutInt32(at, kLibraryId);
    _out.Commit(PutPrefixed(at, EventFile::LibraryName));
    FixedClass(_fixed.list, kListId);
    Reference(kItemsId);
    at = _out.Reserve(8);
    at = PutInt32(at, count);
    _out.Commit(PutInt32(at, count)); // _version: the additions that built the list

    const std::int32_t capacity = EventFile::Capacity(count);
    Array(kItemsId, capacity, _fixed.eventElement);
    for (std::int32_t i = 0; i < count; ++i) {
        Reference(firstEventId + i);
    }
    if (capacity > count) {
        NullRun(capacity - count);
    }

    for (std::int32_t i = 0; i < count; ++i) {
        if (i == 0) {
            FixedClass(_fixed.event, firstEventId);
        } else {
            ClassWithId(firstEventId + i, firstEventId);
        }
        Reference(firstMapId + i);
    }

    std::int32_t fullMapMetadata = 0;  // id of the first map with entries
    std::int32_t emptyMapMetadata = 0; // id of the first map without
    std::int32_t pairArrayId = firstPairArrayId;
    std::int32_t hashSizeEntries = -1; // the last count's bucket count, for runs of equal maps
    std::int32_t hashSize = 0;
    for (std::int32_t i = 0; i < count; ++i) {
        const std::int32_t entries =
            static_cast<std::int32_t>(_events[static_cast<std::size_t>(i)].Fields().size());
        std::int32_t& metadataId = entries > 0 ? fullMapMetadata : emptyMapMetadata;
        if (metadataId == 0) {
            metadataId = firstMapId + i;
            FixedClass(entries > 0 ? _fixed.mapWithPairs : _fixed.mapWithoutPairs, metadataId);
        } else {
            ClassWithId(firstMapId + i, metadataId);
        }
        if (entries != hashSizeEntries) {
            hashSizeEntries = entries;
            hashSize = EventFile::HashSize(entries);
        }
        // Version (one per insertion), Comparer, HashSize, KeyValuePairs.
        at = _out.Reserve(18);
        at = PutInt32(at, entries);
        at = Put(at, NrbfRecordType::MemberReference);
        at = PutInt32(at, comparerId);
        at = PutInt32(at, hashSize);
        if (entries > 0) {
            at = Put(at, NrbfRecordType::MemberReference);
            at = PutInt32(at, pairArrayId++);
        }
        _out.Commit(at);
    }
    _nextId = pairArrayId;
    if (comparerId != 0) {
        FixedClass(_fixed.comparer, comparerId);
    }

    std::int32_t pairMetadata = 0;
    pairArrayId = firstPairArrayId;
    for (const Event& event : _events) {
        const EventFields& fields = event.Fields();
        if (fields.empty()) {
            continue;
        }
        if (fields.size() > _recentNames.size()) {
            _recentNames.resize(fields.size());
            _recentValues.resize(fields.size());
        }
        Array(pairArrayId++, static_cast<std::int32_t>(fields.size()), _fixed.pairElement);
        for (std::size_t i = 0; i < fields.size(); ++i) {
            const std::int32_t pairId = -NextId();
            if (pairMetadata == 0) {
                pairMetadata = pairId;
            }
            Pair(pairId, pairMetadata, fields[i].first, fields[i].second, i);
        }
    }
    at = _out.Reserve(1);
    _out.Commit(Put(at, NrbfRecordType::MessageEnd));
    return _out.Take();
}

} // namespace

std::string EncodeEvents(const std::vector<Event>& events) {
    if (events.size() > (std::size_t{1} << 28)) {
        throw std::length_error("an event file holds at most 2^28 events");
    }
    std::size_t textBytes = 0;
    std::size_t fieldCount = 0;
    for (const Event& event : events) {
        fieldCount += event.Fields().size();
        for (const auto& [name, value] : event.Fields()) {
            textBytes +=
                name.size() +
                (value.GetKind() == EventValue::Kind::String ? value.AsString().size() : 0);
        }
    }
    return Encoder(events, textBytes, fieldCount).Encode();
}

} // namespace Talvo::Kit::EventKit::event_file_detail
