// NrbfRecordGraph: the objects of an MS-NRBF stream of class records, by id, for readers of one
// known object graph (the event file's list of events, the installation id's string).
//
// DecodeNrbfRecords is the one decoder of the format: it reads a whole stream into records:
// libraries, class objects with their member values, single-dimension arrays with their
// elements, and strings. It loads nothing and builds nothing by a name read from the stream:
// class names are kept as text for the caller to compare with the names it expects. Only the
// records such graphs need are accepted:
//   header, BinaryLibrary, ClassWithId, SystemClassWithMembersAndTypes, ClassWithMembersAndTypes,
//   BinaryObjectString, BinaryArray (one dimension, no lower bound), ArraySingleObject,
//   MemberPrimitiveTyped, MemberReference, ObjectNull, ObjectNullMultiple256, ObjectNullMultiple,
//   MessageEnd;
// primitive values only of the kinds Boolean, Int32 and Int64; at most 64 libraries; text only
// as valid UTF-8 (a repaired text would be another one). Anything else, a truncated or malformed
// record, an object id that is 0 or used twice, a reference to an id no record defines, a
// missing message end or bytes after it throws NrbfFormatError naming the byte offset.
//
// Inline objects (a class record or string written as a member value or array element) become
// objects of their own and the value refers to them, so a caller walks one flat table. Reading
// never recurses on the input's nesting (an explicit stack holds the open objects), and memory
// grows linearly with the stream: the member values of every open object are charged against
// the bytes left in the whole stream (each needs one still to come), so nested records claiming
// more members than the stream could hold are refused before anything is allocated for them;
// array elements take room only as their records arrive, never for a claimed length. Every
// value and element lives in one of two flat tables, so a stream costs a handful of
// allocations, not one per record. Strings are views into the stream's bytes: keep the bytes
// alive while the graph is used.
#pragma once

#include "engine/core/nrbf_format.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace pulley {

enum class NrbfValueKind : std::uint8_t {
    Null,
    /// `data` consecutive null array elements (ObjectNullMultiple, ObjectNullMultiple256).
    NullRun,
    Boolean,
    Int32,
    Int64,
    /// The object whose id is `data` (a MemberReference, or an inline object).
    Reference,
};

/// One member value or array element.
struct NrbfValue {
    NrbfValueKind kind = NrbfValueKind::Null;
    /// Reference: the index of the object in NrbfRecordGraph::objects, plus one.
    std::uint32_t target = 0;
    std::int64_t data = 0;

    std::int32_t ReferenceId() const { return static_cast<std::int32_t>(data); }
};

enum class NrbfObjectKind : std::uint8_t { Class, Array, String };

struct NrbfObjectRecord {
    std::int32_t id = 0;
    NrbfObjectKind kind = NrbfObjectKind::Class;
    /// Class: index in classes; array: index in arrays; string: index in strings.
    std::uint32_t index = 0;
    /// Class: its member values, values[firstValue .. firstValue + member count).
    std::uint32_t firstValue = 0;
    /// Byte offset of its record, for messages.
    std::size_t offset = 0;
};

struct NrbfArrayRecord {
    /// BinaryArray: the declared element type, an index in NrbfRecordGraph::elementTypes;
    /// ArraySingleObject: the index of an Object type there.
    std::uint32_t elementType = 0;
    bool singleObject = false;
    std::int32_t length = 0;
    /// Its elements, NrbfRecordGraph::elements[firstElement .. firstElement + elementCount), in
    /// order; null runs stand for their length, so the runs' lengths add up to `length`.
    std::uint32_t firstElement = 0;
    std::uint32_t elementCount = 0;
};

struct NrbfLibrary {
    std::int32_t id = 0;
    std::string name;
};

class NrbfRecordGraph {
public:
    std::int32_t rootId = 0;
    std::int32_t headerId = kNrbfNoHeaders;
    std::vector<NrbfLibrary> libraries;
    /// Class metadata, one per full class record (ClassWithId records share their class's).
    std::vector<NrbfClassMetadata> classes;
    /// Every object, in stream order.
    std::vector<NrbfObjectRecord> objects;
    std::vector<NrbfValue> values;
    std::vector<NrbfArrayRecord> arrays;
    /// The elements of every array, each array's together (see NrbfArrayRecord).
    std::vector<NrbfValue> elements;
    /// The distinct element types of the arrays.
    std::vector<NrbfMemberType> elementTypes;
    std::vector<std::string_view> strings;

    /// The object with that id, or nullptr.
    const NrbfObjectRecord* Find(std::int32_t id) const;
    /// Index of the object in `objects`, or -1.
    std::ptrdiff_t IndexOf(std::int32_t id) const;
    /// The library with that id, or nullptr.
    const NrbfLibrary* FindLibrary(std::int32_t id) const;

    const NrbfClassMetadata& ClassOf(const NrbfObjectRecord& object) const {
        return classes[object.index];
    }
    std::span<const NrbfValue> MemberValues(const NrbfObjectRecord& object) const {
        return {values.data() + object.firstValue, classes[object.index].memberNames.size()};
    }
    const NrbfArrayRecord& ArrayOf(const NrbfObjectRecord& object) const {
        return arrays[object.index];
    }
    std::span<const NrbfValue> Elements(const NrbfArrayRecord& array) const {
        return {elements.data() + array.firstElement, array.elementCount};
    }
    const NrbfMemberType& ElementTypeOf(const NrbfArrayRecord& array) const {
        return elementTypes[array.elementType];
    }
    /// The object a Reference value refers to (every reference names an object).
    const NrbfObjectRecord& Target(const NrbfValue& reference) const {
        return objects[reference.target - 1];
    }
    std::string_view StringOf(const NrbfObjectRecord& object) const {
        return strings[object.index];
    }

private:
    friend class NrbfGraphBuilder;
    // Index + 1 of each object by id (0: none). Writers hand ids out counting from 1 up, or from
    // -1 down: those near zero are looked up by position (positive and negative ids taking turns),
    // the rest by open addressing.
    std::vector<std::uint32_t> _byId;
    std::vector<std::uint32_t> _slots;
};

/// Reads the whole stream (see the header comment). Throws NrbfFormatError.
NrbfRecordGraph DecodeNrbfRecords(std::string_view bytes);

/// The text of a stream whose only object is its root, a string (the installation id file):
/// the header without header objects, one BinaryObjectString whose id is the root id, the
/// message end and nothing after it. Throws NrbfFormatError as DecodeNrbfRecords and for any
/// other record (a library, a second object), NrbfTypeMismatchError when the one object is not
/// a string. The view points into `bytes`.
std::string_view DecodeNrbfStringRoot(std::string_view bytes);

} // namespace pulley
