// The event file comes from the disk (and from earlier installations): any bytes must give a list
// of events or one decoding error, never a read past the end, a huge allocation, a crash or deep
// recursion; a decoded list must encode and decode back to itself and write the same body.
//
// The two readers must agree: what the quick stream reader takes it reads as the graph reader
// does, it takes nothing the graph reader refuses, and it takes every file the writer makes (or
// a writer change would quietly send every file down the slow path).
#include "engine/core/nrbf_format.h"
#include "event-kit/event.h"
#include "event-kit/event_file.h"
#include "event-kit/event_file_graph_reader.h"
#include "event-kit/event_file_stream_reader.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace {

using Talvo::Kit::EventKit::EventFields;

// The graph reader's fields, or nullopt when it refuses the bytes.
std::optional<std::vector<EventFields>> GraphFields(std::string_view bytes) {
    try {
        return Talvo::Kit::EventKit::event_file_detail::DecodeEventGraph(bytes);
    } catch (const pulley::NrbfFormatError&) {
        return std::nullopt;
    } catch (const pulley::NrbfTypeMismatchError&) {
        return std::nullopt;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using Talvo::Kit::EventKit::Event;
    using Talvo::Kit::EventKit::EventFile;
    using Talvo::Kit::EventKit::event_file_detail::ReadEventStream;
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);

    const std::optional<std::vector<EventFields>> quick = ReadEventStream(bytes);
    const std::optional<std::vector<EventFields>> full = GraphFields(bytes);
    if (quick && (!full || *quick != *full)) {
        __builtin_trap();
    }

    std::vector<Event> events;
    try {
        events = EventFile::Decode(bytes);
    } catch (const pulley::NrbfFormatError&) {
        return 0;
    } catch (const pulley::NrbfTypeMismatchError&) {
        return 0;
    }
    const std::string encoded = EventFile::Encode(events);
    if (!ReadEventStream(encoded)) {
        __builtin_trap();
    }
    const std::vector<Event> again = EventFile::Decode(encoded);
    if (again != events || Event::ToJson(again) != Event::ToJson(events)) {
        __builtin_trap();
    }
    return 0;
}
