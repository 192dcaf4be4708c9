// EventFile: the bytes of the event file, "event-storage-path-4.dat": the persisted events as the
// MS-NRBF object graph the runtime of earlier installations writes for its list of events, so
// that its files stay readable here and ours there.
//
// Graph written (object ids in the order the runtime assigns them, breadth first):
//   header (root 1, no headers, version 1.0); BinaryLibrary 2 "com.talvo.kit.event-kit,
//   Version=0.0.0.0, Culture=neutral, PublicKeyToken=null";
//   1: List`1[[Talvo.Kit.EventKit.Event, <library>]] {_items -> 3, _size = count,
//      _version = count (a list built by adding its events)};
//   3: Event[] of length capacity (0, or 4 doubled until it holds the count: 512 for 300), the
//      events by reference, then the empty slots as null runs;
//   each event: Talvo.Kit.EventKit.Event {_fields -> its map} (the first with full metadata, the
//      others ClassWithId);
//   each map: Dictionary`2[[System.String],[System.Object]] {Version = entry count, Comparer ->
//      the one GenericEqualityComparer`1[[System.String]] (no members), HashSize = 3, 7, 17, 37,
//      89, ... (the runtime's bucket count after adding the entries one by one), KeyValuePairs ->
//      an array of KeyValuePair`2 written inline with negative ids, {key, value}}; a map without
//      entries has only Version, Comparer and HashSize, with 0 and 0;
//   values: strings as BinaryObjectString, a string equal to one written before as a reference
//      to it; 64-bit integers and booleans as MemberPrimitiveTyped; null as ObjectNull.
//
// Reading accepts exactly that graph and what the runtime may also write: any _version, Version
// and (for a map with entries) positive HashSize; _items as an ArraySingleObject; a null
// comparer; the library name with another version or as its short name; mscorlib names in their
// short form; objects in any order with ids anywhere, references forwards and backwards. It
// refuses everything else with NrbfFormatError, or NrbfTypeMismatchError when the root is not a
// list of events: other record types, class or library names, a value kind other than string,
// 64-bit integer, boolean or null, a repeated key in a map, an object referred to twice (except
// the comparer and strings), objects outside the list, an event slot past the count, text that is
// not UTF-8, bytes after the message end, and more text than the budget below.
//
// Memory: everything a decode allocates grows linearly with the file (engine/core/nrbf_graph.h),
// the text of the events too. A field referring to a string object holds its text (a key a copy
// of it), so a small file of many references to one long string would decode to far more text
// than it holds. The decoded text (every field's name and string value, as often as fields hold
// them) is at most TextBytesPerFileByte times the least bytes a file of these events takes
// (each distinct text once, LeastFieldBytes per field, LeastEventBytes per event), plus
// TextBytesFloor; more is damage. That measure never passes the file's size, so decoding N bytes
// allocates O(N), and it depends on the events alone, so any file of the same events (the
// game's rewrite of a list it read) is read the same way. The game's files hold a few times
// their size in text at most.
#pragma once

#include "event-kit/event.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace Talvo::Kit::EventKit {

class EventFile {
public:
    static constexpr std::string_view LibraryName =
        "com.talvo.kit.event-kit, Version=0.0.0.0, Culture=neutral, PublicKeyToken=null";
    /// The text budget (see the header comment).
    static constexpr std::size_t TextBytesPerFileByte = 16;
    static constexpr std::size_t TextBytesFloor = std::size_t{1} << 20;
    static constexpr std::size_t LeastFieldBytes = 15; // a key/value pair, a reference, a null
    static constexpr std::size_t LeastEventBytes = 27; // an event, its map, the map's members
    /// The most text a file of `fileBytes` bytes may decode to.
    static constexpr std::size_t TextBudget(std::size_t fileBytes) {
        return TextBytesPerFileByte * fileBytes + TextBytesFloor;
    }

    /// The stream of `events`, in order. Throws std::length_error for more than 2^28 events.
    static std::string Encode(const std::vector<Event>& events);
    /// The events of a stream (see the header comment for what is accepted). The events of one
    /// stream share one allocation of their field lists, freed with the last of them; values
    /// holding the same string object of the stream share one copy of its text.
    static std::vector<Event> Decode(std::string_view bytes);

    /// Slots of the list's array for `count` events: 0, or 4 doubled until it holds them.
    static std::int32_t Capacity(std::int32_t count);
    /// The map's bucket count after `count` additions one by one (0 for none).
    static std::int32_t HashSize(std::int32_t count);
};

} // namespace Talvo::Kit::EventKit
