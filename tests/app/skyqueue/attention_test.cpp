#include "app/skyqueue/attention.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace skyqueue {
namespace {

using Sights = std::array<std::optional<LiftSight>, Attention::kLifts>;

constexpr LiftSight kClosed{false, 0.0};

LiftSight Open(double fill) {
    return {true, fill};
}

TEST(Attention, APlayerSeesTheLiftsInViewLiveAndTheOthersAsItLastSawThem) {
    // Two lifts in view of three: the player looks over the scene from the middle out.
    Attention attention(2, 0.4);
    attention.Reset({1, 0, 2});
    EXPECT_TRUE(attention.InView(1));
    EXPECT_TRUE(attention.InView(0));
    EXPECT_FALSE(attention.InView(2));

    attention.Update({kClosed, Open(0.0), kClosed}, 1.0);
    EXPECT_TRUE(attention.Seen(1)->open);
    EXPECT_FALSE(attention.Seen(2)) << "a lift never in view is unknown";

    // The right lift arrives while the player looks elsewhere: it goes unnoticed.
    attention.Update({Open(0.0), Open(0.5), Open(0.0)}, 2.0);
    EXPECT_TRUE(attention.Seen(0)->open);
    EXPECT_DOUBLE_EQ(attention.Seen(1)->fill, 0.5);
    EXPECT_FALSE(attention.Seen(2));
    EXPECT_EQ(attention.LongestUnseen({0, 1, 2}), 2);

    // A glance brings it into view once the switch time has passed, and the lift looked at
    // longest ago drops out.
    const double done = attention.Glance(2, 2.0);
    EXPECT_DOUBLE_EQ(done, 2.4);
    attention.Update({Open(0.0), Open(0.5), Open(0.0)}, 2.3);
    EXPECT_FALSE(attention.Seen(2)) << "the eyes are still on their way";
    attention.Update({Open(0.0), Open(0.5), Open(0.0)}, 2.4);
    ASSERT_TRUE(attention.Seen(2));
    EXPECT_TRUE(attention.Seen(2)->open);
    EXPECT_TRUE(attention.InView(2));
    EXPECT_TRUE(attention.InView(1));
    EXPECT_FALSE(attention.InView(0));

    // Out of view, the left lift keeps the look it had: it left, and the player does not know.
    attention.Update({kClosed, Open(0.5), Open(0.0)}, 3.0);
    EXPECT_TRUE(attention.Seen(0)->open);
    EXPECT_EQ(attention.LongestUnseen({0, 1, 2}), 0);
    EXPECT_EQ(attention.LongestUnseen({1, 2}), std::nullopt) << "both are in view";
}

TEST(Attention, TheEyesFollowTheFocusAndTheLiftLookedAtLongestAgoDropsOut) {
    Attention attention(1, 0.6);
    attention.Reset({1, 0, 2});
    EXPECT_FALSE(attention.Focus(1)) << "the first focus of a level moves nothing";
    EXPECT_TRUE(attention.Focus(0)) << "the eyes move from the centre lift to the left one";
    EXPECT_TRUE(attention.InView(0));
    EXPECT_FALSE(attention.InView(1)) << "one lift in view: the one focused on";
    EXPECT_FALSE(attention.Focus(0));

    Attention two(2, 0.4);
    two.Reset({1, 0, 2});
    two.Focus(0);
    two.Focus(1);
    two.Focus(0); // looked at most recently: 0, then 1
    two.Update({Open(0.2), Open(0.3), Open(0.0)}, 1.0);
    // Focusing on the right lift drops the centre one, looked at longer ago than the left.
    two.Focus(2);
    EXPECT_TRUE(two.InView(2));
    EXPECT_TRUE(two.InView(0));
    EXPECT_FALSE(two.InView(1));
}

TEST(Attention, AFullSpanSeesEveryLiftAndNeverNeedsAGlance) {
    Attention attention(3, 0.2);
    attention.Reset({1, 0, 2});
    attention.Update({Open(0.1), kClosed, Open(0.9)}, 1.0);
    for (int lift = 0; lift < Attention::kLifts; ++lift) {
        EXPECT_TRUE(attention.InView(lift)) << lift;
    }
    EXPECT_EQ(attention.LongestUnseen({0, 1, 2}), std::nullopt);
    EXPECT_DOUBLE_EQ(attention.Seen(2)->fill, 0.9);

    // A level without a left lift: what is not there is seen as nothing.
    attention.Update({std::nullopt, kClosed, Open(0.0)}, 2.0);
    EXPECT_FALSE(attention.Seen(0));

    // A new level forgets the last one.
    attention.Reset({1});
    EXPECT_FALSE(attention.Seen(2));
    EXPECT_FALSE(attention.InView(2));
}

TEST(Attention, RefusesASpanOrSwitchTimeNoPlayerHas) {
    EXPECT_THROW(Attention(0, 0.2), std::invalid_argument);
    EXPECT_THROW(Attention(4, 0.2), std::invalid_argument);
    EXPECT_THROW(Attention(2, -0.1), std::invalid_argument);
    Attention attention(2, 0.2);
    EXPECT_THROW(attention.Focus(3), std::invalid_argument);
    EXPECT_THROW(attention.Glance(-1, 0.0), std::invalid_argument);
    EXPECT_FALSE(attention.Seen(5));
}

} // namespace
} // namespace skyqueue
