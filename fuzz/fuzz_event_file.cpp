// The event file comes from the disk (and from earlier installations): any bytes must give a list
// of events or one decoding error, never a read past the end, an allocation out of proportion to
// the input, a crash or deep recursion; a decoded list must encode and decode back to itself and
// write the same body. Inputs run up to 1 MiB (see fuzz/CMakeLists.txt), so memory that grows
// faster than the file shows as the run's memory limit.
#include "engine/core/nrbf_format.h"
#include "event-kit/event.h"
#include "event-kit/event_file.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using Talvo::Kit::EventKit::Event;
    using Talvo::Kit::EventKit::EventFile;
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);

    std::vector<Event> events;
    try {
        events = EventFile::Decode(bytes);
    } catch (const pulley::NrbfFormatError&) {
        return 0;
    } catch (const pulley::NrbfTypeMismatchError&) {
        return 0;
    }
    const std::string encoded = EventFile::Encode(events);
    const std::vector<Event> again = EventFile::Decode(encoded);
    if (again != events || Event::ToJson(again) != Event::ToJson(events)) {
        __builtin_trap();
    }
    return 0;
}
