/*
 * Checks SpreadApart, which takes marks, a gap and a range and returns one centre per mark. Marks
 * that crowd each other are spread about their mean, then kept inside the range where it is long
 * enough.
 */
#include "template/ui/star_mark_layout.h"

#include <gtest/gtest.h>

#include <vector>

namespace Talvo::PrototypeTemplate {
namespace {

TEST(SpreadApart, MovesCrowdingMarksApartAsLittleAsTheGapNeeds) {
    struct Case {
        const char* what;
        std::vector<float> marks;
        std::vector<float> centres;
    };
    // Gap 10 on a range 0..100.
    const std::vector<Case> table = {
        {"apart already: unchanged", {10.0f, 50.0f, 90.0f}, {10.0f, 50.0f, 90.0f}},
        {"exactly one gap apart: unchanged", {20.0f, 30.0f, 40.0f}, {20.0f, 30.0f, 40.0f}},
        {"two too close: about their mean", {20.0f, 60.0f, 64.0f}, {20.0f, 57.0f, 67.0f}},
        {"all three on one point", {50.0f, 50.0f, 50.0f}, {40.0f, 50.0f, 60.0f}},
        {"a pair that then meets the first",
         {40.0f, 52.0f, 54.0f},
         {38.666667f, 48.666667f, 58.666667f}},
        {"kept inside the high end", {70.0f, 98.0f, 99.0f}, {70.0f, 90.0f, 100.0f}},
        {"kept inside the low end", {0.0f, 1.0f, 60.0f}, {0.0f, 10.0f, 60.0f}},
        {"pushed off the high end into the one before",
         {85.0f, 97.0f, 100.0f},
         {80.0f, 90.0f, 100.0f}},
    };
    for (const Case& c : table) {
        const std::vector<float> centres = SpreadApart(c.marks, 10.0f, 0.0f, 100.0f);
        // Fatal, because the loop below indexes the expected centres by the result's size.
        ASSERT_EQ(centres.size(), c.centres.size()) << c.what;
        for (std::size_t i = 0; i < centres.size(); ++i) {
            EXPECT_NEAR(centres[i], c.centres[i], 1e-4f) << c.what << ", mark " << i;
        }
    }
}

TEST(SpreadApart, KeepsTheGapsWhenTheRangeIsTooShortForThem) {
    // Three marks at gap 10 span 20, more than the range of 15, so only the gaps are checked and
    // not the positions.
    const std::vector<float> centres = SpreadApart({5.0f, 5.0f, 5.0f}, 10.0f, 0.0f, 15.0f);
    ASSERT_EQ(centres.size(), 3u);
    EXPECT_NEAR(centres[1] - centres[0], 10.0f, 1e-4f);
    EXPECT_NEAR(centres[2] - centres[1], 10.0f, 1e-4f);
    EXPECT_TRUE(SpreadApart({}, 10.0f, 0.0f, 100.0f).empty());
}

} // namespace
} // namespace Talvo::PrototypeTemplate
