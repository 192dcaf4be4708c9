// The event file's quick reader: one pass over the bytes of a file in the shape the writers
// produce; the graph reader (event_file_graph_reader.h) takes everything else.
//
// The shape: the header, one library, the list, its array, the events, their maps, the
// comparer (when a map refers to one) and the maps' pair arrays, each of these in the order it
// was first referred to (breadth first) and with rising ids; the pairs inline in their arrays,
// each key and value inline or a reference to a string read before; the ids of inline objects
// rising past all the others, or negative and falling. Within it the reader accepts what the
// graph reader accepts (any _version, Version and HashSize it allows, _items as an
// ArraySingleObject, null comparers, every class and library name in a form event_file_names.h
// accepts) and builds the same fields, a text that several values hold stored once. Anything
// else, valid or not, it hands back, so that one reader settles it: objects in another order,
// a map's Comparer member declared as IEqualityComparer`1 or as Object rather than
// GenericEqualityComparer`1, a second library record, strings that are not UTF-8, errors of
// any kind.
#pragma once

#include "event-kit/event_value.h"

#include <optional>
#include <string_view>
#include <vector>

namespace Talvo::Kit::EventKit::event_file_detail {

/// The field maps of the file's events in list order, as DecodeEventGraph gives them; nullopt
/// when the bytes are not in the shape above. Throws only std::bad_alloc.
std::optional<std::vector<EventFields>> ReadEventStream(std::string_view bytes);

} // namespace Talvo::Kit::EventKit::event_file_detail
