// The event file's writer: the graph event_file.h describes, written straight into one buffer.
#pragma once

#include "event-kit/event.h"

#include <string>
#include <vector>

namespace Talvo::Kit::EventKit::event_file_detail {

/// The stream of `events`, in order. Throws std::length_error for more than 2^28 events.
std::string EncodeEvents(const std::vector<Event>& events);

} // namespace Talvo::Kit::EventKit::event_file_detail
