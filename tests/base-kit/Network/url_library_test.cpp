/*
 * Checks how UrlLibrary picks one of the four addresses in a UrlPack from two flags fixed at
 * construction, and how it handles repeated keys, unknown keys and a map shared with the caller.
 */
#include "base-kit/Network/url_library.h"

#include <gtest/gtest.h>

namespace Talvo::Kit::BaseKit::Network {
namespace {

// The order is development then production for worldwide, followed by the same pair for the other
// market.
const UrlPack kEvents{"https://dev.example/ev", "https://prod.example/ev",
                      "https://dev.example.cn/ev", "https://prod.example.cn/ev"};

TEST(UrlLibrary, PicksByProductionAndWorldwideFlags) {
    const struct {
        bool prod;
        bool ww;
        const char* url;
    } cases[] = {
        {true, true, "https://prod.example/ev"},
        {true, false, "https://prod.example.cn/ev"},
        {false, true, "https://dev.example/ev"},
        {false, false, "https://dev.example.cn/ev"},
    };
    for (const auto& c : cases) {
        // A null map is accepted: the library then works on storage of its own.
        UrlLibrary library(nullptr, c.prod, c.ww);
        library.AddManagedUrl("events", kEvents);
        EXPECT_EQ(library.GetUrl("events"), c.url);
    }
}

TEST(UrlLibrary, KeepsTheFirstPackOfAKey) {
    UrlLibrary library(nullptr, true, true);
    library.AddManagedUrl("events", kEvents);
    // The second pack is dropped without an error; had it replaced the first, the result would be
    // "b".
    library.AddManagedUrl("events", UrlPack{"a", "b", "c", "d"});
    EXPECT_EQ(library.GetUrl("events"), "https://prod.example/ev");
}

TEST(UrlLibrary, SharesTheCallersMap) {
    auto urls = std::make_shared<UrlLibrary::UrlMap>();
    (*urls)["ping"] = UrlPack{"d", "p", "cd", "cp"};
    UrlLibrary library(urls, false, true);
    EXPECT_EQ(library.GetUrl("ping"), "d");
    library.AddManagedUrl("events", kEvents);
    // The new key shows up in the caller's map, so the library writes to that map and not to a
    // copy.
    EXPECT_TRUE(urls->contains("events"));
}

TEST(UrlLibrary, RefusesAnUnknownKey) {
    const UrlLibrary library(nullptr, true, true);
    try {
        library.GetUrl("sessions");
        FAIL();
    } catch (const std::out_of_range& error) {
        EXPECT_STREQ(error.what(), "Unknown ManagedUrl key - sessions");
    }
}

} // namespace
} // namespace Talvo::Kit::BaseKit::Network
