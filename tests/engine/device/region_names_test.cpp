#include "engine/device/region_names.h"

#include <gtest/gtest.h>

namespace pulley {
namespace {

TEST(RegionEnglishName, NamesKnownRegions) {
    EXPECT_EQ(RegionEnglishName("US"), "United States");
    EXPECT_EQ(RegionEnglishName("CN"), "China");
    EXPECT_EQ(RegionEnglishName("DE"), "Germany");
    EXPECT_EQ(RegionEnglishName("fr"), "France") << "either case";
    // ICU's names, where a browser's Intl has others ("Hong Kong", "Côte d'Ivoire").
    EXPECT_EQ(RegionEnglishName("HK"), "Hong Kong SAR China");
    EXPECT_EQ(RegionEnglishName("CI"), "C\xC3\xB4te d\xE2\x80\x99Ivoire");
}

TEST(RegionEnglishName, RefusesWhatIsNotARegionCode) {
    // "XX" has the right shape but names no region. The last entry is two bytes long yet a single
    // non-ASCII letter, so a length check alone would let it through.
    for (const char* bad : {"", "X", "XX", "USA", "U1", "1U", "\xC3\xA9"}) {
        EXPECT_EQ(RegionEnglishName(bad), std::nullopt) << bad;
    }
}

} // namespace
} // namespace pulley
