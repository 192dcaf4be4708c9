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
    return "?";
}

constexpr std::size_t kMaxLibraries = 64;

std::uint32_t HashId(std::int32_t id) {
    return static_cast<std::uint32_t>(id) * 2654435761u;
}

} // namespace

// Reads records one at a time, keeping the objects whose values are still due on a stack.
class NrbfGraphBuilder {
public:
    explicit NrbfGraphBuilder(std::string_view bytes)
        : _reader(bytes) {}

    NrbfRecordGraph Build();

    static std::ptrdiff_t Lookup(const NrbfRecordGraph& graph, std::int32_t id);

private:
    struct Frame {
        std::uint32_t object;
        bool array;
        // Class: the next member, of `memberCount` typed by `types` (the metadata's own vector,
        // whose buffer stays put when the metadata table grows).
        std::uint32_t nextMember;
        std::uint32_t memberCount;
        const NrbfMemberType* types;
        // Array: its index, the elements still due and the reserved room not yet used.
        std::uint32_t arrayIndex;
        std::int64_t elementsLeft;
        std::uint32_t reservedLeft;
    };
    // A MemberReference, resolved once every object is known: where its value lies (a class
    // member slot, or an array's element) and where its record began.
    struct PendingReference {
        std::int32_t id;
        std::size_t offset;
        bool inArray;
        std::uint32_t container;
        std::uint32_t position;
    };

    void ReadHeader();
    void ReadLibrary();
    void ReadNextValue();
    NrbfValue ReadValueRecord(Slot slot, std::int64_t elementsLeft);
    /// Reads an object record of `type` (the type byte already read at `offset`); false when the
    /// type is not an object record. `object` receives its index.
    bool ReadObjectRecord(NrbfRecordType type, std::size_t offset, std::uint32_t& object);
    void PushClassFrame(std::uint32_t object);
    std::uint32_t InternElementType(NrbfMemberType type);
    std::uint32_t ReadClassInfo(std::int32_t libraryId, std::int32_t& id);
    NrbfMemberType ReadTypeAdditions(NrbfBinaryType type);
    NrbfBinaryType ReadBinaryType(bool element);
    NrbfPrimitiveType ReadPrimitiveType();
    NrbfValue ReadPrimitive(NrbfPrimitiveType type);
    std::uint32_t ReadArray(bool singleObject, std::size_t offset);
    std::uint32_t AddObject(std::int32_t id, NrbfObjectKind kind, std::uint32_t index,
                            std::size_t offset);
    void Grow();
    /// The bytes left beyond one for each value due and one for the message end (0 when those
    /// need more).
    std::size_t UnclaimedBytes() const;
    /// The unclaimed bytes beyond the array elements reserved: room a reservation may take.
    std::size_t FreeBytes() const;

    NrbfReader _reader;
    NrbfRecordGraph _graph;
    std::vector<Frame> _stack;
    std::vector<PendingReference> _references;
    std::size_t _referenceOffset = 0;
    std::int32_t _lastMetadataId = 0;
    std::uint32_t _lastMetadataClass = 0;
    std::size_t _used = 0;
    // The memory budget: member values allocated but not yet read (each needs a byte still to
    // come), and array elements reserved but not yet read (room taken only from free bytes).
    std::size_t _dueValues = 0;
    std::size_t _reservedElements = 0;
};

std::ptrdiff_t NrbfGraphBuilder::Lookup(const NrbfRecordGraph& graph, std::int32_t id) {
    if (graph._slots.empty()) {
        return -1;
    }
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

void NrbfGraphBuilder::Grow() {
    std::vector<std::uint32_t> old = std::move(_graph._slots);
    _graph._slots.assign(old.empty() ? 64 : old.size() * 2, 0);
    const std::size_t mask = _graph._slots.size() - 1;
    for (const std::uint32_t entry : old) {
        if (entry == 0) {
            continue;
        }
        std::size_t slot = HashId(_graph.objects[entry - 1].id) & mask;
        while (_graph._slots[slot] != 0) {
            slot = (slot + 1) & mask;
        }
        _graph._slots[slot] = entry;
    }
}

std::uint32_t NrbfGraphBuilder::AddObject(std::int32_t id, NrbfObjectKind kind, std::uint32_t index,
                                          std::size_t offset) {
    if (id == 0) {
        throw NrbfFormatError(fmt::format("object id 0 at byte {}", offset));
    }
    if ((_used + 1) * 2 > _graph._slots.size()) {
        Grow();
    }
    // One probe both refuses a repeated id and finds the free slot.
    const std::size_t mask = _graph._slots.size() - 1;
    std::size_t slot = HashId(id) & mask;
    for (; _graph._slots[slot] != 0; slot = (slot + 1) & mask) {
        if (_graph.objects[_graph._slots[slot] - 1].id == id) {
            throw NrbfFormatError(fmt::format("object id {} used twice at byte {}", id, offset));
        }
    }
    NrbfObjectRecord object;
    object.id = id;
    object.kind = kind;
    object.index = index;
    object.offset = offset;
    _graph.objects.push_back(object);
    const auto objectIndex = static_cast<std::uint32_t>(_graph.objects.size() - 1);
    _graph._slots[slot] = objectIndex + 1;
    ++_used;
    return objectIndex;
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
        _reader.Fail(fmt::format("format version {}.{} (only 1.0 exists)", major, minor));
    }
}

void NrbfGraphBuilder::ReadLibrary() {
    const std::size_t offset = _reader.Position() - 1;
    NrbfLibrary library;
    library.id = _reader.ReadInt32();
    library.name = _reader.ReadLengthPrefixedString();
    if (library.id == 0) {
        throw NrbfFormatError(fmt::format("library id 0 at byte {}", offset));
    }
    // The stored graphs name one or two libraries; a cap keeps the linear lookups cheap.
    if (_graph.libraries.size() == kMaxLibraries) {
        throw NrbfFormatError(
            fmt::format("more than {} library records at byte {}", kMaxLibraries, offset));
    }
    if (_graph.FindLibrary(library.id) != nullptr) {
        throw NrbfFormatError(
            fmt::format("library id {} used twice at byte {}", library.id, offset));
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
    _reader.Fail(fmt::format("binary type {} is not part of the stored graphs{}", value,
                             element ? " as an array element" : ""));
}

NrbfPrimitiveType NrbfGraphBuilder::ReadPrimitiveType() {
    const std::uint8_t value = _reader.ReadByte();
    switch (static_cast<NrbfPrimitiveType>(value)) {
    case NrbfPrimitiveType::Boolean:
    case NrbfPrimitiveType::Int32:
    case NrbfPrimitiveType::Int64:
        return static_cast<NrbfPrimitiveType>(value);
    default:
        _reader.Fail(fmt::format("primitive type {} is not part of the stored graphs", value));
    }
}

NrbfValue NrbfGraphBuilder::ReadPrimitive(NrbfPrimitiveType type) {
    NrbfValue value;
    switch (type) {
    case NrbfPrimitiveType::Boolean: {
        const std::uint8_t byte = _reader.ReadByte();
        if (byte > 1) {
            _reader.Fail(fmt::format("boolean byte {}", byte));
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
            _reader.Fail(fmt::format("class {} names library {}, which no earlier record defines",
                                     member.className, member.libraryId));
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
        _reader.Fail(
            fmt::format("member count {} of class {} beyond the bytes left", count, metadata.name));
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

std::uint32_t NrbfGraphBuilder::InternElementType(NrbfMemberType type) {
    // Arrays of one graph share a few element types; look back a little, no further (a stream
    // of all-different types must stay linear).
    constexpr std::size_t kLookBack = 8;
    const std::size_t count = _graph.elementTypes.size();
    for (std::size_t i = count; i > 0 && i + kLookBack > count; --i) {
        if (_graph.elementTypes[i - 1] == type) {
            return static_cast<std::uint32_t>(i - 1);
        }
    }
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
            _reader.Fail(fmt::format("array shape {} of rank {} (only one dimension without a "
                                     "lower bound is stored)",
                                     shape, rank));
        }
    }
    array.length = _reader.ReadInt32();
    if (array.length < 0) {
        _reader.Fail(fmt::format("array length {}", array.length));
    }
    array.elementType = InternElementType(singleObject ? NrbfMemberType::Object()
                                                       : ReadTypeAdditions(ReadBinaryType(true)));
    // Room for a short array at once, out of the bytes no other object has claimed; a longer
    // one grows as its elements arrive, so a claimed length costs nothing until the bytes are
    // there.
    constexpr std::size_t kReservedElements = 32;
    const std::size_t reserved =
        std::min({static_cast<std::size_t>(array.length), FreeBytes(), kReservedElements});
    array.elements.reserve(reserved);
    _graph.arrays.push_back(std::move(array));
    const auto index = static_cast<std::uint32_t>(_graph.arrays.size() - 1);
    const std::uint32_t object = AddObject(id, NrbfObjectKind::Array, index, offset);
    if (_graph.arrays[index].length > 0) {
        Frame frame{};
        frame.object = object;
        frame.array = true;
        frame.arrayIndex = index;
        frame.elementsLeft = _graph.arrays[index].length;
        frame.reservedLeft = static_cast<std::uint32_t>(reserved);
        _reservedElements += reserved;
        _stack.push_back(frame);
    }
    return object;
}

std::size_t NrbfGraphBuilder::UnclaimedBytes() const {
    // The message end is due too.
    const std::size_t claimed = _dueValues + 1;
    return _reader.Remaining() > claimed ? _reader.Remaining() - claimed : 0;
}

std::size_t NrbfGraphBuilder::FreeBytes() const {
    const std::size_t unclaimed = UnclaimedBytes();
    return unclaimed > _reservedElements ? unclaimed - _reservedElements : 0;
}

void NrbfGraphBuilder::PushClassFrame(std::uint32_t object) {
    const NrbfObjectRecord& record = _graph.objects[object];
    const NrbfClassMetadata& metadata = _graph.classes[record.index];
    const std::size_t members = metadata.memberNames.size();
    // Every member value takes at least a byte, and so does every value still due in the
    // objects this one is nested in: their sum never passes the bytes left in the stream.
    if (members > UnclaimedBytes()) {
        throw NrbfFormatError(
            fmt::format("truncated stream: {} members of an object at byte {}, {} values of the "
                        "objects around it and the message end need more than the {} bytes left",
                        members, record.offset, _dueValues, _reader.Remaining()));
    }
    _dueValues += members;
    _graph.objects[object].firstValue = static_cast<std::uint32_t>(_graph.values.size());
    _graph.values.resize(_graph.values.size() + members);
    if (members > 0) {
        Frame frame{};
        frame.object = object;
        frame.memberCount = static_cast<std::uint32_t>(members);
        frame.types = metadata.memberTypes.data();
        _stack.push_back(frame);
    }
}

bool NrbfGraphBuilder::ReadObjectRecord(NrbfRecordType type, std::size_t offset,
                                        std::uint32_t& object) {
    switch (type) {
    case NrbfRecordType::ClassWithId: {
        const std::int32_t id = _reader.ReadInt32();
        const std::int32_t metadataId = _reader.ReadInt32();
        // Runs of objects share one metadata (every key/value pair of a map): remember the last.
        if (metadataId != _lastMetadataId || _lastMetadataId == 0) {
            const std::ptrdiff_t metadata = Lookup(_graph, metadataId);
            if (metadata < 0 ||
                _graph.objects[static_cast<std::size_t>(metadata)].kind != NrbfObjectKind::Class) {
                _reader.Fail(fmt::format("ClassWithId {} refers to metadata {}, which no earlier "
                                         "class record defines",
                                         id, metadataId));
            }
            _lastMetadataId = metadataId;
            _lastMetadataClass = _graph.objects[static_cast<std::size_t>(metadata)].index;
        }
        const std::uint32_t classIndex = _lastMetadataClass;
        object = AddObject(id, NrbfObjectKind::Class, classIndex, offset);
        PushClassFrame(object);
        return true;
    }
    case NrbfRecordType::SystemClassWithMembersAndTypes:
    case NrbfRecordType::ClassWithMembersAndTypes: {
        std::int32_t id = 0;
        const std::uint32_t classIndex = ReadClassInfo(0, id);
        if (type == NrbfRecordType::ClassWithMembersAndTypes) {
            const std::int32_t libraryId = _reader.ReadInt32();
            if (_graph.FindLibrary(libraryId) == nullptr) {
                _reader.Fail(fmt::format("class {} names library {}, which no earlier record "
                                         "defines",
                                         _graph.classes[classIndex].name, libraryId));
            }
            _graph.classes[classIndex].libraryId = libraryId;
        }
        object = AddObject(id, NrbfObjectKind::Class, classIndex, offset);
        PushClassFrame(object);
        return true;
    }
    case NrbfRecordType::BinaryObjectString: {
        const std::int32_t id = _reader.ReadInt32();
        const std::string_view bytes = _reader.ReadLengthPrefixedBytes();
        if (!NrbfReader::IsUtf8(bytes)) {
            throw NrbfFormatError(fmt::format("string {} is not UTF-8 at byte {}", id, offset));
        }
        _graph.strings.push_back(bytes);
        object = AddObject(id, NrbfObjectKind::String,
                           static_cast<std::uint32_t>(_graph.strings.size() - 1), offset);
        return true;
    }
    case NrbfRecordType::BinaryArray:
    case NrbfRecordType::ArraySingleObject:
        object = ReadArray(type == NrbfRecordType::ArraySingleObject, offset);
        return true;
    default:
        return false;
    }
}

NrbfValue NrbfGraphBuilder::ReadValueRecord(Slot slot, std::int64_t elementsLeft) {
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
            value.kind = NrbfValueKind::Reference;
            value.data = _reader.ReadInt32();
            if (value.data == 0) {
                throw NrbfFormatError(fmt::format("reference to object id 0 at byte {}", offset));
            }
            // Resolved at the end (its object may come later); the caller notes where it lies.
            _referenceOffset = offset;
            return value;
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
                throw NrbfFormatError(
                    fmt::format("a run of {} nulls where {} elements are left at byte {}", count,
                                elementsLeft, offset));
            }
            value.kind = NrbfValueKind::NullRun;
            value.data = count;
            return value;
        }
        case NrbfRecordType::MessageEnd:
            throw NrbfFormatError(
                fmt::format("the message ends inside an object at byte {}", offset));
        default: {
            if (slot == Slot::String && type != NrbfRecordType::BinaryObjectString) {
                break;
            }
            std::uint32_t object = 0;
            if (!ReadObjectRecord(type, offset, object)) {
                throw NrbfFormatError(
                    fmt::format("record type {} ({}) is not part of the stored graphs at byte {}",
                                static_cast<int>(type), RecordName(type), offset));
            }
            value.kind = NrbfValueKind::Reference;
            value.data = _graph.objects[object].id;
            value.target = object + 1;
            return value;
        }
        }
        throw NrbfFormatError(fmt::format("a {} record cannot stand for this value at byte {}",
                                          RecordName(type), offset));
    }
}

void NrbfGraphBuilder::ReadNextValue() {
    Frame& frame = _stack.back();
    if (frame.array) {
        if (frame.elementsLeft == 0) {
            _reservedElements -= frame.reservedLeft;
            _stack.pop_back();
            return;
        }
        if (frame.reservedLeft > 0) {
            --frame.reservedLeft;
            --_reservedElements;
        }
        const std::uint32_t arrayIndex = frame.arrayIndex;
        const NrbfBinaryType elementType =
            _graph.elementTypes[_graph.arrays[arrayIndex].elementType].binaryType;
        const std::int64_t left = frame.elementsLeft;
        // The frame reference dies if reading pushes an inline object: settle it first.
        --frame.elementsLeft;
        const NrbfValue value = ReadValueRecord(
            elementType == NrbfBinaryType::String ? Slot::String : Slot::Element, left);
        if (value.kind == NrbfValueKind::NullRun) {
            // Safe: the stack does not change on a run of nulls.
            _stack.back().elementsLeft -= value.data - 1;
        }
        std::vector<NrbfValue>& elements = _graph.arrays[arrayIndex].elements;
        if (value.kind == NrbfValueKind::Reference && value.target == 0) {
            _references.push_back({value.ReferenceId(), _referenceOffset, true, arrayIndex,
                                   static_cast<std::uint32_t>(elements.size())});
        }
        elements.push_back(value);
        return;
    }
    if (frame.nextMember == frame.memberCount) {
        _stack.pop_back();
        return;
    }
    const NrbfMemberType& type = frame.types[frame.nextMember];
    const std::size_t slot = _graph.objects[frame.object].firstValue + frame.nextMember;
    ++frame.nextMember;
    --_dueValues;
    NrbfValue value;
    switch (type.binaryType) {
    case NrbfBinaryType::Primitive:
        value = ReadPrimitive(type.primitiveType);
        break;
    case NrbfBinaryType::String:
        value = ReadValueRecord(Slot::String, 0);
        break;
    case NrbfBinaryType::Object:
        value = ReadValueRecord(Slot::Object, 0);
        break;
    default:
        value = ReadValueRecord(Slot::Class, 0);
        break;
    }
    if (value.kind == NrbfValueKind::Reference && value.target == 0) {
        _references.push_back(
            {value.ReferenceId(), _referenceOffset, false, 0, static_cast<std::uint32_t>(slot)});
    }
    _graph.values[slot] = value;
}

NrbfRecordGraph NrbfGraphBuilder::Build() {
    // First guesses from the size spare most regrowth (the event file has an object every 48
    // bytes, a value every 28, a string every 280, a reference every 40); they stay well below
    // what the bytes could hold.
    const std::size_t size = _reader.Remaining();
    _graph.objects.reserve(size / 40);
    _graph.values.reserve(size / 24);
    _graph.strings.reserve(size / 200);
    _references.reserve(size / 32);
    ReadHeader();
    for (;;) {
        if (!_stack.empty()) {
            ReadNextValue();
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
            throw NrbfFormatError(
                fmt::format("record type {} ({}) cannot stand outside an object at byte {}",
                            static_cast<int>(type), RecordName(type), offset));
        }
    }
    if (!_reader.AtEnd()) {
        _reader.Fail("bytes after the message end");
    }
    for (const PendingReference& reference : _references) {
        const std::ptrdiff_t target = Lookup(_graph, reference.id);
        if (target < 0) {
            throw NrbfFormatError(fmt::format("reference to object id {}, which no record "
                                              "defines, at byte {}",
                                              reference.id, reference.offset));
        }
        NrbfValue& value = reference.inArray
                               ? _graph.arrays[reference.container].elements[reference.position]
                               : _graph.values[reference.position];
        value.target = static_cast<std::uint32_t>(target) + 1;
    }
    if (Lookup(_graph, _graph.rootId) < 0) {
        throw NrbfFormatError(
            fmt::format("the root object {} is not in the stream", _graph.rootId));
    }
    return std::move(_graph);
}

const NrbfObjectRecord* NrbfRecordGraph::Find(std::int32_t id) const {
    const std::ptrdiff_t index = NrbfGraphBuilder::Lookup(*this, id);
    return index < 0 ? nullptr : &objects[static_cast<std::size_t>(index)];
}

std::ptrdiff_t NrbfRecordGraph::IndexOf(std::int32_t id) const {
    return NrbfGraphBuilder::Lookup(*this, id);
}

const NrbfLibrary* NrbfRecordGraph::FindLibrary(std::int32_t id) const {
    for (const NrbfLibrary& library : libraries) {
        if (library.id == id) {
            return &library;
        }
    }
    return nullptr;
}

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
