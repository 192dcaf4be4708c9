#include "event-kit/event_file.h"

#include "event-kit/event_file_graph_reader.h"
#include "event-kit/event_file_writer.h"

#include <algorithm>
#include <array>
#include <limits>
#include <memory>

namespace Talvo::Kit::EventKit {

namespace {

// The runtime's table of bucket counts (its HashHelpers primes); growth beyond it is computed.
constexpr std::array<std::int32_t, 72> kPrimes = {
    3,       7,       11,      17,      23,      29,      37,      47,      59,
    71,      89,      107,     131,     163,     197,     239,     293,     353,
    431,     521,     631,     761,     919,     1103,    1327,    1597,    1931,
    2333,    2801,    3371,    4049,    4861,    5839,    7013,    8419,    10103,
    12143,   14591,   17519,   21023,   25229,   30293,   36353,   43627,   52361,
    62851,   75431,   90523,   108631,  130363,  156437,  187751,  225307,  270371,
    324449,  389357,  467237,  560689,  672827,  807403,  968897,  1162687, 1395263,
    1674319, 2009191, 2411033, 2893249, 3471899, 4166287, 4999559, 5999471, 7199369};

bool IsPrime(std::int64_t candidate) {
    if (candidate % 2 == 0) {
        return candidate == 2;
    }
    for (std::int64_t divisor = 3; divisor * divisor <= candidate; divisor += 2) {
        if (candidate % divisor == 0) {
            return false;
        }
    }
    return true;
}

std::int64_t GetPrime(std::int64_t minimum) {
    for (const std::int32_t prime : kPrimes) {
        if (prime >= minimum) {
            return prime;
        }
    }
    for (std::int64_t candidate = minimum | 1;; candidate += 2) {
        if (IsPrime(candidate) && (candidate - 1) % 101 != 0) {
            return candidate;
        }
    }
}

} // namespace

std::int32_t EventFile::Capacity(std::int32_t count) {
    if (count <= 0) {
        return 0;
    }
    std::int64_t capacity = 4;
    while (capacity < count) {
        capacity *= 2;
    }
    return static_cast<std::int32_t>(
        std::min<std::int64_t>(capacity, std::numeric_limits<std::int32_t>::max()));
}

std::int32_t EventFile::HashSize(std::int32_t count) {
    if (count <= 0) {
        return 0;
    }
    std::int64_t size = GetPrime(0);
    while (size < count) {
        size = GetPrime(2 * size);
    }
    return static_cast<std::int32_t>(size);
}

std::string EventFile::Encode(const std::vector<Event>& events) {
    return event_file_detail::EncodeEvents(events);
}

std::vector<Event> EventFile::Decode(std::string_view bytes) {
    // One allocation holds the field lists of all the file's events (freed with the last of
    // them, at most a file's worth); each event points at its own. The reader checked them:
    // unique names, all text UTF-8.
    const auto all = std::make_shared<const std::vector<EventFields>>(
        event_file_detail::DecodeEventGraph(bytes));
    std::vector<Event> events;
    events.reserve(all->size());
    for (const EventFields& fields : *all) {
        events.push_back(Event(std::shared_ptr<const EventFields>(all, &fields)));
    }
    return events;
}

} // namespace Talvo::Kit::EventKit
