#include "engine/core/nrbf_graph.h"

#include "engine/core/nrbf_reader.h"

#include <fmt/format.h>

#include <algorithm>

namespace pulley {

namespace {

// What a value record may be, by the slot it fills.
enum class Slot {
    String,  // a String member: a string, a reference or null
    Object,  // an Object member: also a primitive value (MemberPrimitiveTyped)
    Class,   // a class or array member: an object, a reference or null
    Element, // an array element: also runs of nulls
};

// Used only to word error messages; decoding never depends on the result.
const char* RecordName(NrbfRecordType type) {
    switch (type) {
    case NrbfRecordType::SerializedStreamHeader:
        return "SerializedStreamHeader";
    case NrbfRecordType::ClassWithId:
        return "ClassWithId";
    case NrbfRecordType::SystemClassWithMembers:
        return "SystemClassWithMembers";
    case NrbfRecordType::ClassWithMembers:
        return "ClassWithMembers";
    case NrbfRecordType::SystemClassWithMembersAndTypes:
        return "SystemClassWithMembersAndTypes";
    case NrbfRecordType::ClassWithMembersAndTypes:
        return "ClassWithMembersAndTypes";
    case NrbfRecordType::BinaryObjectString:
        return "BinaryObjectString";
    case NrbfRecordType::BinaryArray:
        return "BinaryArray";
    case NrbfRecordType::MemberPrimitiveTyped:
        return "MemberPrimitiveTyped";
    case NrbfRecordType::MemberReference:
        return "MemberReference";
    case NrbfRecordType::ObjectNull:
        return "ObjectNull";
    case NrbfRecordType::MessageEnd:
        return "MessageEnd";
    case NrbfRecordType::BinaryLibrary:
        return "BinaryLibrary";
    case NrbfRecordType::ObjectNullMultiple256:
        return "ObjectNullMultiple256";
    case NrbfRecordType::ObjectNullMultiple:
        return "ObjectNullMultiple";
    case NrbfRecordType::ArraySinglePrimitive:
        return "ArraySinglePrimitive";
    case NrbfRecordType::ArraySingleObject:
        return "ArraySingleObject";
    case NrbfRecordType::ArraySingleString:
        return "ArraySingleString";
    case NrbfRecordType::MethodCall:
        return "MethodCall";
    case NrbfRecordType::MethodReturn:
        return "MethodReturn";
    }
    // An enum with a fixed underlying type can hold a byte that matches no enumerator, so the
    // switch alone does not guarantee a return.
    return "?";
}

// Checked before a record is stored, so the 64th library is accepted and the 65th refused.
constexpr std::size_t kMaxLibraries = 64;

// Ids this far beyond the objects read go to the hash table rather than the tables by position,
// which so stay within a few bytes per object.
constexpr std::size_t kDirectIdSlack = 1024;

// Error paths stay out of the functions that read every record: formatting inline costs each
// call register spills.
template <typename... Args>
[[noreturn, gnu::noinline, gnu::cold]] void Refuse(fmt::format_string<Args...> format,
                                                   Args&&... args) {
    throw NrbfFormatError(fmt::format(format, std::forward<Args>(args)...));
}

/// Throws "<what> at byte <position>", as NrbfReader::Fail.
template <typename... Args>
[[noreturn, gnu::noinline, gnu::cold]] void
RefuseAt(std::size_t position, fmt::format_string<Args...> format, Args&&... args) {
    throw NrbfFormatError(
        fmt::format("{} at byte {}", fmt::format(format, std::forward<Args>(args)...), position));
}

// The position of an id in the table by position: 1, 2, 3, ... at 2, 4, 6, ... and -1, -2, ...
// at 1, 3, ...
std::uint64_t DirectPosition(std::int32_t id) {
    const std::int64_t wide = id;
    return static_cast<std::uint64_t>(wide > 0 ? 2 * wide : -2 * wide - 1);
}

// Unsigned arithmetic, so negative ids and the wrap of the product are well defined. The
// multiplier is odd, which means ids that differ in their low bits never meet in a table whose
// size is a power of two: with 64 slots id 1 starts at slot 49 and id 2 at slot 34. Lookup, Grow
// and AddObject must share this function, or stored ids would no longer be found.
std::uint32_t HashId(std::int32_t id) {
    return static_cast<std::uint32_t>(id) * 2654435761u;
}

} // namespace

// Reads records one at a time, keeping the objects whose values are still due on a stack.
class NrbfGraphBuilder {
public:
    explicit NrbfGraphBuilder(std::string_view bytes)
        : _reader(bytes) {}

    // Callable once per builder: it consumes the reader's bytes and moves the graph out at the
    // end.
    NrbfRecordGraph Build();

    // Static and given the graph, so that the builder in mid-decode and the finished graph share
    // one probe. Returns the position in `objects`, or -1 when the id is absent.
    static std::ptrdiff_t Lookup(const NrbfRecordGraph& graph, std::int32_t id);

private:
    static std::ptrdiff_t LookupHashed(const NrbfRecordGraph& graph, std::int32_t id);
    // An object whose values are still due.
    struct Frame {
        // Class: its member types (the metadata's own vector, whose buffer stays put when the
        // metadata table grows); nullptr for an array.
        const NrbfMemberType* types;
        // Class: where its member values start in the values table; array: where its elements
        // start on the element stack.
        std::uint32_t first;
        // Class: the next member of `count`.
        std::uint32_t next;
        std::uint32_t count;
        // Array: its index, what its elements may be, and how many are still due.
        std::uint32_t arrayIndex;
        Slot elementSlot;
        std::int64_t left;
    };
    // Where a value read goes, passed as two words (a struct of them, made up on the stack and
    // loaded whole, stalls on its narrower stores): `position` in the values table when
    // `container` is kMember, else the position among the elements of array `container`.
    static constexpr std::uint32_t kMember = ~std::uint32_t{0};
    // A MemberReference to an object not read yet, resolved once every object is known.
    struct PendingReference {
        std::int32_t id;
        std::uint32_t container;
        std::uint32_t position;
        std::size_t offset;
    };

    void ReadHeader();
    void ReadLibrary();
    /// Read the top frame's values; ReadMembers says whether it finished its object.
    bool ReadMembers();
    void ReadElements();
    NrbfValue ReadValueRecord(Slot slot, std::int64_t elementsLeft, std::uint32_t container,
                              std::uint32_t position);
    /// A MemberReference's id (its type byte read already at `offset`) for the value at
    /// (`container`, `position`).
    NrbfValue ReadReference(std::size_t offset, std::uint32_t container, std::uint32_t position) {
        const std::int32_t id = _reader.ReadInt32();
        if (id == 0) {
            Refuse("reference to object id 0 at byte {}", offset);
        }
        NrbfValue value;
        value.kind = NrbfValueKind::Reference;
        value.data = id;
        // An object read already is found at once; a later one once all are known.
        const std::ptrdiff_t target = Find(id);
        if (target >= 0) {
            value.target = static_cast<std::uint32_t>(target) + 1;
        } else {
            AddPendingReference(id, container, position, offset);
        }
        return value;
    }
    [[gnu::noinline]] void AddPendingReference(std::int32_t id, std::uint32_t container,
                                               std::uint32_t position, std::size_t offset);
    /// The index of the object with that id, or -1.
    std::ptrdiff_t Find(std::int32_t id) const {
        const std::vector<std::uint32_t>& direct = _graph._byId;
        const std::uint64_t position = DirectPosition(id);
        if (position < direct.size() && direct[position] != 0) [[likely]] {
            return static_cast<std::ptrdiff_t>(direct[position] - 1);
        }
        return _graph._slots.empty() ? -1 : LookupHashed(_graph, id);
    }
    /// Reads an object record of `type` (the type byte already read at `offset`); false when the
    /// type is not an object record. `object` receives its index.
    bool ReadObjectRecord(NrbfRecordType type, std::size_t offset, std::uint32_t& object);
    /// A ClassWithId (no frame pushed, no room claimed for its members) or a BinaryObjectString,
    /// the type byte read already at `offset`: the index of the object.
    [[gnu::always_inline]] inline std::uint32_t ReadClassWithIdObject(std::size_t offset);
    [[gnu::always_inline]] inline std::uint32_t ReadString(std::size_t offset);
    /// Claims room for `members` values of class object `object` (nulls until read) against the
    /// budget: where they start in the values table.
    [[gnu::always_inline]] inline std::uint32_t ClaimMembers(std::uint32_t object,
                                                             std::size_t members);
    /// Reads members `next` .. `count` of an object, typed by `types`, whose values start at
    /// `first`: without a frame while no member is an inline object with values of its own.
    /// When one is, leaves a frame for the rest beneath that object's (read first) and returns
    /// false.
    bool ReadMembersFrom(const NrbfMemberType* types, std::uint32_t first, std::uint32_t next,
                         std::uint32_t count);
    /// A Reference value to the object of that index.
    NrbfValue ReferenceTo(std::uint32_t object) const {
        NrbfValue value;
        value.kind = NrbfValueKind::Reference;
        value.data = _graph.objects[object].id;
        value.target = object + 1;
        return value;
    }
    [[gnu::always_inline]] inline void PushClassFrame(std::uint32_t object);
    void CloseArray(const Frame& frame);
    std::uint32_t ReadElementType();
    std::uint32_t ReadClassInfo(std::int32_t libraryId, std::int32_t& id);
    NrbfMemberType ReadTypeAdditions(NrbfBinaryType type);
    NrbfBinaryType ReadBinaryType(bool element);
    [[gnu::always_inline]] inline NrbfPrimitiveType ReadPrimitiveType();
    [[gnu::always_inline]] inline NrbfValue ReadPrimitive(NrbfPrimitiveType type);
    std::uint32_t ReadArray(bool singleObject, std::size_t offset);
    [[gnu::always_inline]] inline std::uint32_t AddObject(std::int32_t id, NrbfObjectKind kind,
                                                          std::uint32_t index, std::size_t offset);
    void AddHashed(std::int32_t id, std::uint32_t entry);
    void Grow();
    /// The bytes left beyond one for each value due and one for the message end (0 when those
    /// need more).
    std::size_t UnclaimedBytes() const;

    NrbfReader _reader;
    NrbfRecordGraph _graph;
    std::vector<Frame> _stack;
    // The elements of the open arrays, the innermost last; an array's move to the graph's table
    // when it closes, so each array's elements end up together however arrays nest.
    std::vector<NrbfValue> _elementStack;
    std::vector<PendingReference> _references;
    std::int32_t _lastMetadataId = 0;
    std::uint32_t _lastMetadataClass = 0;
    const NrbfMemberType* _lastMemberTypes = nullptr;
    std::uint32_t _lastMemberCount = 0;
    std::int64_t _singleObjectType = -1;
    std::size_t _hashed = 0;
    // The memory budget: member values allocated but not yet read (each needs a byte still to
    // come).
    std::size_t _dueValues = 0;
};

std::ptrdiff_t NrbfGraphBuilder::Lookup(const NrbfRecordGraph& graph, std::int32_t id) {
    const std::vector<std::uint32_t>& direct = graph._byId;
    const std::uint64_t position = DirectPosition(id);
    if (position < direct.size() && direct[position] != 0) [[likely]] {
        return static_cast<std::ptrdiff_t>(direct[position] - 1);
    }
    // An id beyond the table when its object came may be within it now: look in both.
    return graph._slots.empty() ? -1 : LookupHashed(graph, id);
}

std::ptrdiff_t NrbfGraphBuilder::LookupHashed(const NrbfRecordGraph& graph, std::int32_t id) {
    const std::size_t mask = graph._slots.size() - 1;
    for (std::size_t slot = HashId(id) & mask;; slot = (slot + 1) & mask) {
        const std::uint32_t entry = graph._slots[slot];
        if (entry == 0) {
            return -1;
        }
        if (graph.objects[entry - 1].id == id) {
            return static_cast<std::ptrdiff_t>(entry - 1);
        }
    }
}

// Doubles the table and reinserts every entry, since a slot depends on the table's size. Sizes
// start at 64 and double, so they stay powers of two, as masking with size - 1 requires.
void NrbfGraphBuilder::Grow() {
    std::vector<std::uint32_t> old = std::move(_graph._slots);
    _graph._slots.assign(old.empty() ? 64 : old.size() * 2, 0);
    const std::size_t mask = _graph._slots.size() - 1;
    for (const std::uint32_t entry : old) {
        if (entry == 0) {
            continue;
        }
        // The ids are already known to differ, so finding a free slot is enough here.
        std::size_t slot = HashId(_graph.objects[entry - 1].id) & mask;
        while (_graph._slots[slot] != 0) {
            slot = (slot + 1) & mask;
        }
        _graph._slots[slot] = entry;
    }
}

void NrbfGraphBuilder::AddHashed(std::int32_t id, std::uint32_t entry) {
    if ((_hashed + 1) * 2 > _graph._slots.size()) {
        Grow();
    }
    const std::size_t mask = _graph._slots.size() - 1;
    std::size_t slot = HashId(id) & mask;
    while (_graph._slots[slot] != 0) {
        slot = (slot + 1) & mask;
    }
    _graph._slots[slot] = entry;
    ++_hashed;
}

std::uint32_t NrbfGraphBuilder::AddObject(std::int32_t id, NrbfObjectKind kind, std::uint32_t index,
                                          std::size_t offset) {
    std::vector<std::uint32_t>& direct = _graph._byId;
    const auto position = static_cast<std::size_t>(DirectPosition(id));
    if (id == 0) {
        Refuse("object id 0 at byte {}", offset);
    }
    const bool inTable = position < direct.size();
    if ((inTable && direct[position] != 0) ||
        (!_graph._slots.empty() && LookupHashed(_graph, id) >= 0)) {
        Refuse("object id {} used twice at byte {}", id, offset);
    }
    NrbfObjectRecord& object = _graph.objects.emplace_back();
    object.id = id;
    object.kind = kind;
    object.index = index;
    object.offset = offset;
    const auto entry = static_cast<std::uint32_t>(_graph.objects.size());
    if (!inTable) {
        // Grown by doubling, never beyond a bound linear in the objects read.
        const std::size_t limit = 4 * _graph.objects.size() + kDirectIdSlack;
        if (position >= limit) {
            AddHashed(id, entry);
            return entry - 1;
        }
        direct.resize(std::max(position + 1, std::min(limit, 2 * direct.size())), 0);
    }
    direct[position] = entry;
    return entry - 1;
}

void NrbfGraphBuilder::ReadHeader() {
    if (_reader.ReadRecordType() != NrbfRecordType::SerializedStreamHeader) {
        throw NrbfFormatError("the stream does not start with a serialization header");
    }
    _graph.rootId = _reader.ReadInt32();
    _graph.headerId = _reader.ReadInt32();
    const std::int32_t major = _reader.ReadInt32();
    const std::int32_t minor = _reader.ReadInt32();
    if (major != kNrbfMajorVersion || minor != kNrbfMinorVersion) {
        RefuseAt(_reader.Position(), "format version {}.{} (only 1.0 exists)", major, minor);
    }
}

void NrbfGraphBuilder::ReadLibrary() {
    const std::size_t offset = _reader.Position() - 1;
    NrbfLibrary library;
    library.id = _reader.ReadInt32();
    library.name = _reader.ReadLengthPrefixedString();
    if (library.id == 0) {
        Refuse("library id 0 at byte {}", offset);
    }
    // The stored graphs name one or two libraries; a cap keeps the linear lookups cheap.
    if (_graph.libraries.size() == kMaxLibraries) {
        Refuse("more than {} library records at byte {}", kMaxLibraries, offset);
    }
    if (_graph.FindLibrary(library.id) != nullptr) {
        Refuse("library id {} used twice at byte {}", library.id, offset);
    }
    _graph.libraries.push_back(std::move(library));
}

NrbfBinaryType NrbfGraphBuilder::ReadBinaryType(bool element) {
    const std::uint8_t value = _reader.ReadByte();
    switch (static_cast<NrbfBinaryType>(value)) {
    case NrbfBinaryType::String:
    case NrbfBinaryType::Object:
    case NrbfBinaryType::SystemClass:
    case NrbfBinaryType::Class:
        return static_cast<NrbfBinaryType>(value);
    case NrbfBinaryType::Primitive:
    case NrbfBinaryType::ObjectArray:
        if (!element) {
            return static_cast<NrbfBinaryType>(value);
        }
        break;
    default:
        break;
    }
    RefuseAt(_reader.Position(), "binary type {} is not part of the stored graphs{}", value,
             element ? " as an array element" : "");
}

NrbfPrimitiveType NrbfGraphBuilder::ReadPrimitiveType() {
    const std::uint8_t value = _reader.ReadByte();
    switch (static_cast<NrbfPrimitiveType>(value)) {
    case NrbfPrimitiveType::Boolean:
    case NrbfPrimitiveType::Int32:
    case NrbfPrimitiveType::Int64:
        return static_cast<NrbfPrimitiveType>(value);
    default:
        RefuseAt(_reader.Position(), "primitive type {} is not part of the stored graphs", value);
    }
}

NrbfValue NrbfGraphBuilder::ReadPrimitive(NrbfPrimitiveType type) {
    NrbfValue value;
    switch (type) {
    case NrbfPrimitiveType::Boolean: {
        const std::uint8_t byte = _reader.ReadByte();
        if (byte > 1) {
            RefuseAt(_reader.Position(), "boolean byte {}", byte);
        }
        value.kind = NrbfValueKind::Boolean;
        value.data = byte;
        break;
    }
    case NrbfPrimitiveType::Int32:
        value.kind = NrbfValueKind::Int32;
        value.data = _reader.ReadInt32();
        break;
    default: // Int64: ReadPrimitiveType admits no other
        value.kind = NrbfValueKind::Int64;
        value.data = _reader.ReadInt64();
        break;
    }
    return value;
}

NrbfMemberType NrbfGraphBuilder::ReadTypeAdditions(NrbfBinaryType type) {
    NrbfMemberType member;
    member.binaryType = type;
    switch (type) {
    case NrbfBinaryType::Primitive:
        member.primitiveType = ReadPrimitiveType();
        break;
    case NrbfBinaryType::SystemClass:
        member.className = _reader.ReadLengthPrefixedString();
        break;
    case NrbfBinaryType::Class: {
        member.className = _reader.ReadLengthPrefixedString();
        member.libraryId = _reader.ReadInt32();
        if (_graph.FindLibrary(member.libraryId) == nullptr) {
            RefuseAt(_reader.Position(),
                     "class {} names library {}, which no earlier record defines", member.className,
                     member.libraryId);
        }
        break;
    }
    default:
        break;
    }
    return member;
}

std::uint32_t NrbfGraphBuilder::ReadClassInfo(std::int32_t libraryId, std::int32_t& id) {
    id = _reader.ReadInt32();
    NrbfClassMetadata metadata;
    metadata.libraryId = libraryId;
    metadata.name = _reader.ReadLengthPrefixedString();
    const std::int32_t count = _reader.ReadInt32();
    // Every member takes at least three bytes still to come (its name, its type, its value),
    // beside the values due in the objects around this one.
    if (count < 0 || static_cast<std::size_t>(count) > UnclaimedBytes() / 3) {
        RefuseAt(_reader.Position(), "member count {} of class {} beyond the bytes left", count,
                 metadata.name);
    }
    metadata.memberNames.reserve(static_cast<std::size_t>(count));
    for (std::int32_t i = 0; i < count; ++i) {
        metadata.memberNames.push_back(_reader.ReadLengthPrefixedString());
    }
    std::vector<NrbfBinaryType> types;
    types.reserve(static_cast<std::size_t>(count));
    for (std::int32_t i = 0; i < count; ++i) {
        types.push_back(ReadBinaryType(false));
    }
    metadata.memberTypes.reserve(types.size());
    for (const NrbfBinaryType type : types) {
        metadata.memberTypes.push_back(ReadTypeAdditions(type));
    }
    _graph.classes.push_back(std::move(metadata));
    return static_cast<std::uint32_t>(_graph.classes.size() - 1);
}

std::uint32_t NrbfGraphBuilder::ReadElementType() {
    // Arrays of one graph share a few element types, and every BinaryArray spells its class's
    // name out again: compare the bytes with the last few types before making a new one (whose
    // name is then checked as UTF-8 once). Looking back no further keeps a stream of
    // all-different types linear.
    constexpr std::size_t kLookBack = 8;
    const NrbfBinaryType binaryType = ReadBinaryType(true);
    const std::vector<NrbfMemberType>& types = _graph.elementTypes;
    const std::size_t count = types.size();
    const std::size_t oldest = count > kLookBack ? count - kLookBack : 0;
    std::string_view name;
    std::int32_t libraryId = 0;
    const bool named =
        binaryType == NrbfBinaryType::SystemClass || binaryType == NrbfBinaryType::Class;
    const std::size_t start = _reader.Position();
    if (named) {
        name = _reader.ReadLengthPrefixedBytes();
    }
    // The latest type of this kind and name; its library is compared once it is read.
    std::size_t same = count;
    for (std::size_t i = count; i > oldest; --i) {
        if (types[i - 1].binaryType == binaryType && types[i - 1].className == name) {
            same = i - 1;
            break;
        }
    }
    if (named && same == count && !NrbfReader::IsUtf8(name)) {
        Refuse("a string that is not UTF-8 at byte {}", start);
    }
    if (binaryType == NrbfBinaryType::Class) {
        libraryId = _reader.ReadInt32();
    }
    if (same < count && types[same].libraryId == libraryId) {
        return static_cast<std::uint32_t>(same);
    }
    for (std::size_t i = same; i > oldest; --i) {
        const NrbfMemberType& type = types[i - 1];
        if (type.binaryType == binaryType && type.libraryId == libraryId &&
            type.className == name) {
            return static_cast<std::uint32_t>(i - 1);
        }
    }
    if (binaryType == NrbfBinaryType::Class && _graph.FindLibrary(libraryId) == nullptr) {
        RefuseAt(_reader.Position(), "class {} names library {}, which no earlier record defines",
                 name, libraryId);
    }
    NrbfMemberType type;
    type.binaryType = binaryType;
    type.className = std::string(name);
    type.libraryId = libraryId;
    _graph.elementTypes.push_back(std::move(type));
    return static_cast<std::uint32_t>(count);
}

std::uint32_t NrbfGraphBuilder::ReadArray(bool singleObject, std::size_t offset) {
    NrbfArrayRecord array;
    array.singleObject = singleObject;
    const std::int32_t id = _reader.ReadInt32();
    if (!singleObject) {
        const std::uint8_t shape = _reader.ReadByte();
        const std::int32_t rank = _reader.ReadInt32();
        if (shape != 0 || rank != 1) {
            RefuseAt(_reader.Position(),
                     "array shape {} of rank {} (only one dimension without a "
                     "lower bound is stored)",
                     shape, rank);
        }
    }
    array.length = _reader.ReadInt32();
    if (array.length < 0) {
        RefuseAt(_reader.Position(), "array length {}", array.length);
    }
    if (singleObject) {
        // Untyped arrays are all alike: they share one Object type.
        if (_singleObjectType < 0) {
            _singleObjectType = static_cast<std::int64_t>(_graph.elementTypes.size());
            _graph.elementTypes.push_back(NrbfMemberType::Object());
        }
        array.elementType = static_cast<std::uint32_t>(_singleObjectType);
    } else {
        array.elementType = ReadElementType();
    }
    array.firstElement = static_cast<std::uint32_t>(_graph.elements.size());
    _graph.arrays.push_back(array);
    const auto index = static_cast<std::uint32_t>(_graph.arrays.size() - 1);
    const std::uint32_t object = AddObject(id, NrbfObjectKind::Array, index, offset);
    if (array.length > 0) {
        Frame& frame = _stack.emplace_back();
        frame.first = static_cast<std::uint32_t>(_elementStack.size());
        frame.arrayIndex = index;
        frame.elementSlot =
            _graph.elementTypes[array.elementType].binaryType == NrbfBinaryType::String
                ? Slot::String
                : Slot::Element;
        frame.left = array.length;
    }
    return object;
}

void NrbfGraphBuilder::CloseArray(const Frame& frame) {
    NrbfArrayRecord& array = _graph.arrays[frame.arrayIndex];
    const auto begin = _elementStack.begin() + frame.first;
    array.firstElement = static_cast<std::uint32_t>(_graph.elements.size());
    array.elementCount = static_cast<std::uint32_t>(_elementStack.end() - begin);
    _graph.elements.insert(_graph.elements.end(), begin, _elementStack.end());
    _elementStack.erase(begin, _elementStack.end());
}

std::size_t NrbfGraphBuilder::UnclaimedBytes() const {
    // The message end is due too.
    const std::size_t claimed = _dueValues + 1;
    return _reader.Remaining() > claimed ? _reader.Remaining() - claimed : 0;
}

std::uint32_t NrbfGraphBuilder::ClaimMembers(std::uint32_t object, std::size_t members) {
    NrbfObjectRecord& record = _graph.objects[object];
    // Every member value takes at least a byte, and so does every value still due in the
    // objects this one is nested in: their sum never passes the bytes left in the stream.
    if (members > UnclaimedBytes()) {
        Refuse("truncated stream: {} members of an object at byte {}, {} values of the "
               "objects around it and the message end need more than the {} bytes left",
               members, record.offset, _dueValues, _reader.Remaining());
    }
    _dueValues += members;
    record.firstValue = static_cast<std::uint32_t>(_graph.values.size());
    // Nulls until read; a push each costs less than resize's general path for a few.
    for (std::size_t i = 0; i < members; ++i) {
        _graph.values.emplace_back();
    }
    return record.firstValue;
}

void NrbfGraphBuilder::PushClassFrame(std::uint32_t object) {
    const NrbfClassMetadata& metadata = _graph.classes[_graph.objects[object].index];
    const std::size_t members = metadata.memberNames.size();
    const std::uint32_t first = ClaimMembers(object, members);
    if (members > 0) {
        // Filled in place: a frame put together aside and copied in stalls the copy's loads on
        // the narrower stores that made it.
        Frame& frame = _stack.emplace_back();
        frame.types = metadata.memberTypes.data();
        frame.first = first;
        frame.count = static_cast<std::uint32_t>(members);
    }
}

std::uint32_t NrbfGraphBuilder::ReadClassWithIdObject(std::size_t offset) {
    const std::int32_t id = _reader.ReadInt32();
    const std::int32_t metadataId = _reader.ReadInt32();
    // Runs of objects share one metadata (every key/value pair of a map): remember the last.
    if (metadataId != _lastMetadataId || _lastMetadataId == 0) [[unlikely]] {
        const std::ptrdiff_t metadata = Find(metadataId);
        if (metadata < 0 ||
            _graph.objects[static_cast<std::size_t>(metadata)].kind != NrbfObjectKind::Class) {
            RefuseAt(_reader.Position(),
                     "ClassWithId {} refers to metadata {}, which no earlier class record defines",
                     id, metadataId);
        }
        _lastMetadataId = metadataId;
        _lastMetadataClass = _graph.objects[static_cast<std::size_t>(metadata)].index;
        const NrbfClassMetadata& last = _graph.classes[_lastMetadataClass];
        _lastMemberTypes = last.memberTypes.data();
        _lastMemberCount = static_cast<std::uint32_t>(last.memberTypes.size());
    }
    return AddObject(id, NrbfObjectKind::Class, _lastMetadataClass, offset);
}

std::uint32_t NrbfGraphBuilder::ReadString(std::size_t offset) {
    const std::int32_t id = _reader.ReadInt32();
    const std::string_view bytes = _reader.ReadLengthPrefixedBytes();
    if (!NrbfReader::IsUtf8(bytes)) {
        Refuse("string {} is not UTF-8 at byte {}", id, offset);
    }
    _graph.strings.push_back(bytes);
    return AddObject(id, NrbfObjectKind::String,
                     static_cast<std::uint32_t>(_graph.strings.size() - 1), offset);
}

bool NrbfGraphBuilder::ReadObjectRecord(NrbfRecordType type, std::size_t offset,
                                        std::uint32_t& object) {
    switch (type) {
    case NrbfRecordType::ClassWithId:
        object = ReadClassWithIdObject(offset);
        PushClassFrame(object);
        return true;
    case NrbfRecordType::SystemClassWithMembersAndTypes:
    case NrbfRecordType::ClassWithMembersAndTypes: {
        std::int32_t id = 0;
        const std::uint32_t classIndex = ReadClassInfo(0, id);
        if (type == NrbfRecordType::ClassWithMembersAndTypes) {
            const std::int32_t libraryId = _reader.ReadInt32();
            if (_graph.FindLibrary(libraryId) == nullptr) {
                RefuseAt(_reader.Position(),
                         "class {} names library {}, which no earlier record "
                         "defines",
                         _graph.classes[classIndex].name, libraryId);
            }
            _graph.classes[classIndex].libraryId = libraryId;
        }
        object = AddObject(id, NrbfObjectKind::Class, classIndex, offset);
        PushClassFrame(object);
        return true;
    }
    case NrbfRecordType::BinaryObjectString:
        object = ReadString(offset);
        return true;
    case NrbfRecordType::BinaryArray:
    case NrbfRecordType::ArraySingleObject:
        object = ReadArray(type == NrbfRecordType::ArraySingleObject, offset);
        return true;
    default:
        return false;
    }
}

void NrbfGraphBuilder::AddPendingReference(std::int32_t id, std::uint32_t container,
                                           std::uint32_t position, std::size_t offset) {
    PendingReference& reference = _references.emplace_back();
    reference.id = id;
    reference.container = container;
    reference.position = position;
    reference.offset = offset;
}

NrbfValue NrbfGraphBuilder::ReadValueRecord(Slot slot, std::int64_t elementsLeft,
                                            std::uint32_t container, std::uint32_t position) {
    for (;;) {
        const std::size_t offset = _reader.Position();
        const NrbfRecordType type = _reader.ReadRecordType();
        NrbfValue value;
        switch (type) {
        case NrbfRecordType::BinaryLibrary:
            ReadLibrary(); // a library may come right before the record that needs it
            continue;
        case NrbfRecordType::ObjectNull:
            return value;
        case NrbfRecordType::MemberReference:
            return ReadReference(offset, container, position);
        case NrbfRecordType::MemberPrimitiveTyped:
            if (slot != Slot::Object && slot != Slot::Element) {
                break;
            }
            return ReadPrimitive(ReadPrimitiveType());
        case NrbfRecordType::ObjectNullMultiple256:
        case NrbfRecordType::ObjectNullMultiple: {
            if (slot != Slot::Element) {
                break;
            }
            const std::int64_t count = type == NrbfRecordType::ObjectNullMultiple256
                                           ? _reader.ReadByte()
                                           : _reader.ReadInt32();
            if (count < 1 || count > elementsLeft) {
                Refuse("a run of {} nulls where {} elements are left at byte {}", count,
                       elementsLeft, offset);
            }
            value.kind = NrbfValueKind::NullRun;
            value.data = count;
            return value;
        }
        case NrbfRecordType::MessageEnd:
            Refuse("the message ends inside an object at byte {}", offset);
        default: {
            if (slot == Slot::String && type != NrbfRecordType::BinaryObjectString) {
                break;
            }
            std::uint32_t object = 0;
            if (!ReadObjectRecord(type, offset, object)) {
                Refuse("record type {} ({}) is not part of the stored graphs at byte {}",
                       static_cast<int>(type), RecordName(type), offset);
            }
            value.kind = NrbfValueKind::Reference;
            value.data = _graph.objects[object].id;
            value.target = object + 1;
            return value;
        }
        }
        Refuse("a {} record cannot stand for this value at byte {}", RecordName(type), offset);
    }
}

void NrbfGraphBuilder::ReadElements() {
    // Until the array is done or a nested object's values must come first.
    const std::size_t depth = _stack.size();
    for (;;) {
        // Taken again after every element: an inline object's frame may move the stack.
        Frame& frame = _stack.back();
        if (frame.left == 0) {
            break;
        }
        const std::int64_t left = frame.left;
        const std::uint32_t array = frame.arrayIndex;
        const auto position = static_cast<std::uint32_t>(_elementStack.size() - frame.first);
        --frame.left;
        // The element's room comes first: an inline array starts its elements above it.
        const std::size_t at = _elementStack.size();
        _elementStack.emplace_back();
        // The usual elements, read without the general dispatch: references (a list's events)
        // and inline class objects (a map's key/value pairs).
        const std::size_t offset = _reader.Position();
        const NrbfRecordType record = _reader.PeekRecordType();
        NrbfValue value;
        if (record == NrbfRecordType::MemberReference) {
            _reader.Skip(1);
            value = ReadReference(offset, array, position);
        } else if (record == NrbfRecordType::ClassWithId && frame.elementSlot == Slot::Element) {
            // An inline object (a map's key/value pair): its members at once, unless they hold
            // objects of their own, which the main loop then reads.
            _reader.Skip(1);
            const std::uint32_t object = ReadClassWithIdObject(offset);
            _elementStack[at] = ReferenceTo(object);
            const std::uint32_t count = _lastMemberCount;
            const NrbfMemberType* types = _lastMemberTypes;
            const std::uint32_t first = ClaimMembers(object, count);
            if (count > 0 && !ReadMembersFrom(types, first, 0, count)) {
                return;
            }
            continue;
        } else {
            value = ReadValueRecord(frame.elementSlot, left, array, position);
        }
        _elementStack[at] = value;
        if (_stack.size() != depth) {
            if (_stack.back().types == nullptr || !ReadMembers()) {
                return;
            }
            continue;
        }
        if (value.kind == NrbfValueKind::NullRun) {
            frame.left -= value.data - 1;
        }
    }
    CloseArray(_stack.back());
    _stack.pop_back();
}

bool NrbfGraphBuilder::ReadMembers() {
    // Field by field: a frame copied whole would stall on the stores that filled it.
    const Frame& frame = _stack.back();
    const NrbfMemberType* types = frame.types;
    const std::uint32_t first = frame.first;
    const std::uint32_t next = frame.next;
    const std::uint32_t count = frame.count;
    _stack.pop_back();
    return ReadMembersFrom(types, first, next, count);
}

bool NrbfGraphBuilder::ReadMembersFrom(const NrbfMemberType* types, std::uint32_t first,
                                       std::uint32_t next, std::uint32_t count) {
    const std::size_t depth = _stack.size();
    for (std::uint32_t member = next; member < count; ++member) {
        const NrbfMemberType& type = types[member];
        const std::uint32_t slot = first + member;
        --_dueValues;
        if (type.binaryType == NrbfBinaryType::Primitive) {
            _graph.values[slot] = ReadPrimitive(type.primitiveType);
            continue;
        }
        // Most values are references to objects or nulls: those need no dispatch on the slot.
        const std::size_t offset = _reader.Position();
        const NrbfRecordType record = _reader.PeekRecordType();
        if (record == NrbfRecordType::MemberReference) {
            _reader.Skip(1);
            _graph.values[slot] = ReadReference(offset, kMember, slot);
            continue;
        }
        if (record == NrbfRecordType::ObjectNull) {
            _reader.Skip(1);
            continue; // the slot holds a null already
        }
        if (record == NrbfRecordType::BinaryObjectString) {
            _reader.Skip(1);
            _graph.values[slot] = ReferenceTo(ReadString(offset));
            continue;
        }
        if (record == NrbfRecordType::MemberPrimitiveTyped &&
            type.binaryType == NrbfBinaryType::Object) {
            _reader.Skip(1);
            _graph.values[slot] = ReadPrimitive(ReadPrimitiveType());
            continue;
        }
        const Slot kind = type.binaryType == NrbfBinaryType::String   ? Slot::String
                          : type.binaryType == NrbfBinaryType::Object ? Slot::Object
                                                                      : Slot::Class;
        // Read before the slot is named: an inline object grows the values table.
        const NrbfValue value = ReadValueRecord(kind, 0, kMember, slot);
        _graph.values[slot] = value;
        if (_stack.size() != depth) {
            if (member + 1 < count) {
                Frame& rest = *_stack.emplace(_stack.end() - 1);
                rest.types = types;
                rest.first = first;
                rest.next = member + 1;
                rest.count = count;
            }
            return false;
        }
    }
    return true;
}

NrbfRecordGraph NrbfGraphBuilder::Build() {
    // First guesses from the size spare most regrowth (the event file has an object every 45
    // bytes, a member value every 28, an element every 64, a string every 500 and a reference to
    // an object still to come every 190); they stay well below what the bytes could hold.
    const std::size_t size = _reader.Remaining();
    _graph.objects.reserve(size / 40);
    _graph.values.reserve(size / 24);
    _graph.elements.reserve(size / 56);
    _graph.strings.reserve(size / 400);
    _references.reserve(size / 160);
    _elementStack.reserve(64);
    _graph._byId.reserve(size / 16);
    ReadHeader();
    for (;;) {
        if (!_stack.empty()) {
            if (_stack.back().types != nullptr) {
                ReadMembers();
            } else {
                ReadElements();
            }
            continue;
        }
        const std::size_t offset = _reader.Position();
        const NrbfRecordType type = _reader.ReadRecordType();
        if (type == NrbfRecordType::MessageEnd) {
            break;
        }
        if (type == NrbfRecordType::BinaryLibrary) {
            ReadLibrary();
            continue;
        }
        std::uint32_t object = 0;
        if (!ReadObjectRecord(type, offset, object)) {
            Refuse("record type {} ({}) cannot stand outside an object at byte {}",
                   static_cast<int>(type), RecordName(type), offset);
        }
    }
    if (!_reader.AtEnd()) {
        _reader.Fail("bytes after the message end");
    }
    for (const PendingReference& reference : _references) {
        const std::ptrdiff_t target = Lookup(_graph, reference.id);
        if (target < 0) {
            Refuse("reference to object id {}, which no record "
                   "defines, at byte {}",
                   reference.id, reference.offset);
        }
        NrbfValue& value = reference.container == kMember
                               ? _graph.values[reference.position]
                               : _graph.elements[_graph.arrays[reference.container].firstElement +
                                                 reference.position];
        value.target = static_cast<std::uint32_t>(target) + 1;
    }
    if (Lookup(_graph, _graph.rootId) < 0) {
        Refuse("the root object {} is not in the stream", _graph.rootId);
    }
    return std::move(_graph);
}

// The pointer leads into `objects` and lasts only while that vector is neither changed nor
// destroyed. An unknown id gives nullptr.
const NrbfObjectRecord* NrbfRecordGraph::Find(std::int32_t id) const {
    const std::ptrdiff_t index = NrbfGraphBuilder::Lookup(*this, id);
    return index < 0 ? nullptr : &objects[static_cast<std::size_t>(index)];
}

// For callers that want a position instead of a pointer; -1 when the id is absent. The result is
// zero-based, unlike a value's `target`, which is one higher.
std::ptrdiff_t NrbfRecordGraph::IndexOf(std::int32_t id) const {
    return NrbfGraphBuilder::Lookup(*this, id);
}

// A linear scan, short because ReadLibrary caps the table. While decoding, the result is only
// compared with nullptr, as a later library record may move the entries.
const NrbfLibrary* NrbfRecordGraph::FindLibrary(std::int32_t id) const {
    for (const NrbfLibrary& library : libraries) {
        if (library.id == id) {
            return &library;
        }
    }
    return nullptr;
}

// Uses a fresh builder for each call, so calls share no decoding state. A failure leaves as an
// exception and no partial graph is returned.
NrbfRecordGraph DecodeNrbfRecords(std::string_view bytes) {
    return NrbfGraphBuilder(bytes).Build();
}

std::string_view DecodeNrbfStringRoot(std::string_view bytes) {
    const NrbfRecordGraph graph = DecodeNrbfRecords(bytes);
    if (graph.headerId != kNrbfNoHeaders) {
        throw NrbfFormatError(
            fmt::format("header id {} (a string stream has no headers: -1)", graph.headerId));
    }
    if (!graph.libraries.empty()) {
        throw NrbfFormatError("a library record in a string stream");
    }
    const NrbfObjectRecord& root = *graph.Find(graph.rootId);
    if (root.kind != NrbfObjectKind::String) {
        throw NrbfTypeMismatchError("the root object of the stream is not a string");
    }
    if (graph.objects.size() != 1) {
        const NrbfObjectRecord& other = graph.objects[&root == graph.objects.data() ? 1 : 0];
        throw NrbfFormatError(
            fmt::format("object {} beside the root at byte {}", other.id, other.offset));
    }
    return graph.StringOf(root);
}

} // namespace pulley
