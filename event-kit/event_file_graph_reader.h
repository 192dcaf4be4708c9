// The event file's reader: it decodes the whole MS-NRBF record graph (engine/core/nrbf_graph.h,
// the one decoder of the format) and walks it from the root, so objects may come in any order
// with any ids. It accepts and refuses exactly what event_file.h describes, and its errors are
// the ones EventFile::Decode reports.
#pragma once

#include "event-kit/event_value.h"

#include <string_view>
#include <vector>

namespace Talvo::Kit::EventKit::event_file_detail {

/// The field maps of the file's events, in list order; names are unique and text is UTF-8.
/// Throws pulley::NrbfFormatError, or pulley::NrbfTypeMismatchError when the root is not a
/// list of events.
std::vector<EventFields> DecodeEventGraph(std::string_view bytes);

} // namespace Talvo::Kit::EventKit::event_file_detail
