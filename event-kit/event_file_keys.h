// The check the event file reader makes of a map's keys: a map cannot hold a key twice (the
// runtime refuses such a file too).
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>
#include <unordered_set>

namespace Talvo::Kit::EventKit::event_file_detail {

/// The first key of `entries` (keyOf(entry) gives an entry's key as a std::string_view) equal to
/// a key before it; nullopt when all differ. Small maps are compared pairwise, larger ones
/// through a hash set.
template <typename Entries, typename KeyOf>
std::optional<std::string_view> RepeatedKey(const Entries& entries, KeyOf keyOf) {
    const std::size_t count = entries.size();
    if (count <= 16) {
        for (std::size_t i = 1; i < count; ++i) {
            const std::string_view key = keyOf(entries[i]);
            for (std::size_t j = 0; j < i; ++j) {
                if (key == keyOf(entries[j])) {
                    return key;
                }
            }
        }
        return std::nullopt;
    }
    std::unordered_set<std::string_view> seen;
    seen.reserve(count);
    for (const auto& entry : entries) {
        const std::string_view key = keyOf(entry);
        if (!seen.insert(key).second) {
            return key;
        }
    }
    return std::nullopt;
}

} // namespace Talvo::Kit::EventKit::event_file_detail
