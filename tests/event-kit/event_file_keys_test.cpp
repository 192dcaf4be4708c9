#include "event-kit/event_file_keys.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Talvo::Kit::EventKit::event_file_detail {
namespace {

std::optional<std::string_view> RepeatedIn(const std::vector<std::string>& keys) {
    return RepeatedKey(keys, [](const std::string& key) { return std::string_view(key); });
}

// Keys "k0", "k1", ... "k<count - 1>".
std::vector<std::string> DistinctKeys(int count) {
    std::vector<std::string> keys;
    for (int i = 0; i < count; ++i) {
        keys.push_back("k" + std::to_string(i));
    }
    return keys;
}

TEST(EventFileKeys, FindTheFirstKeyHeldTwice) {
    // Both sides of the pairwise limit of 16 keys.
    for (const int count : {0, 1, 16, 17, 40}) {
        EXPECT_EQ(RepeatedIn(DistinctKeys(count)), std::nullopt) << count << " keys";
    }
    for (const int count : {3, 16, 17, 40}) {
        std::vector<std::string> keys = DistinctKeys(count);
        // "k1" again at the end, "k0" again later still: "k1" comes back first.
        keys.push_back("k1");
        keys.push_back("k0");
        EXPECT_EQ(RepeatedIn(keys), std::optional<std::string_view>("k1")) << count << " keys";
    }
    // Keys differing only after an embedded NUL are different keys.
    const std::vector<std::string> nul = {std::string("a\0b", 3), std::string("a\0c", 3)};
    EXPECT_EQ(RepeatedIn(nul), std::nullopt);
}

} // namespace
} // namespace Talvo::Kit::EventKit::event_file_detail
