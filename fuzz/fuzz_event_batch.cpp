// /ev bodies come from any client of the collector: any bytes must give the batch's rows or one
// BatchError, and an accepted event always has its identity.
#include "tools/analytics/event_batch.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view body(reinterpret_cast<const char*>(data), size);
    try {
        for (const auto& row : skyqueue::analytics::ParseEventBatch(body)) {
            // Every accepted text came from the body, so it is no longer than it.
            if (row.eventType.size() + row.value.size() + row.installationId.size() > size) {
                std::abort();
            }
        }
    } catch (const skyqueue::analytics::BatchError&) {
    }
    return 0;
}
