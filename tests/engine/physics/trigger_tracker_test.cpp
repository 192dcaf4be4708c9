/*
 * Steps a TriggerTracker through sets of touching pairs and checks which ones it reports as newly
 * entered. Step wraps one whole physics step, and each test keeps a single tracker across several
 * steps because a report depends on what touched in the step before. Pairs come back with the
 * smaller id first, whichever way round they were added.
 */
#include "engine/physics/trigger_tracker.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace pulley::physics_detail {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using Pairs = std::vector<std::pair<TriggerTracker::Id, TriggerTracker::Id>>;

Pairs Step(TriggerTracker& tracker, const Pairs& touching) {
    tracker.BeginStep();
    for (const auto& [a, b] : touching) {
        tracker.Add(a, b);
    }
    Pairs entered;
    tracker.EndStep(entered);
    return entered;
}

TEST(TriggerTracker, ReportsAPairOnceWhileItTouches) {
    TriggerTracker tracker;
    EXPECT_THAT(Step(tracker, {{5, 2}}),
                ElementsAre(std::pair<TriggerTracker::Id, TriggerTracker::Id>(2, 5)));
    EXPECT_THAT(Step(tracker, {{2, 5}, {5, 2}}), IsEmpty());
    EXPECT_THAT(Step(tracker, {{2, 5}}), IsEmpty());
}

TEST(TriggerTracker, ReportsAgainAfterAStepApart) {
    TriggerTracker tracker;
    Step(tracker, {{1, 2}});
    EXPECT_THAT(Step(tracker, {}), IsEmpty());
    EXPECT_EQ(Step(tracker, {{1, 2}}).size(), 1u);
}

TEST(TriggerTracker, ReportsNewPairsInAscendingOrder) {
    TriggerTracker tracker;
    Step(tracker, {{3, 4}});
    const Pairs entered = Step(tracker, {{9, 1}, {3, 4}, {2, 3}});
    // {3, 4} already touched, so it is left out; {9, 1} becomes {1, 9} and sorts ahead of {2, 3}.
    EXPECT_EQ(entered, (Pairs{{1, 9}, {2, 3}}));
}

TEST(TriggerTracker, AForgottenColliderEntersAgain) {
    TriggerTracker tracker;
    Step(tracker, {{1, 2}, {1, 3}});
    tracker.Forget(2);
    // {1, 3} survives the call, so it is not reported again below.
    EXPECT_EQ(tracker.TouchingCount(), 1u);
    EXPECT_EQ(Step(tracker, {{1, 2}, {1, 3}}), (Pairs{{1, 2}}));
}

} // namespace
} // namespace pulley::physics_detail
