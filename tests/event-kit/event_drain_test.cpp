/*
 * Checks DrainEvents with a fake sender and a real world clock. It steps the frame callback until
 * the sender is idle or ten seconds of unscaled time have passed, then has the sender abort and
 * requeue what is in flight. The count returned by that last call becomes keptEvents.
 */
#include "engine/core/world.h"
#include "event-kit/event_drain.h"
#include "tests/support/stepper.h"

#include <gtest/gtest.h>

namespace Talvo::Kit::EventKit {
namespace {

struct Busy : Drainable {
    int idleAfterFrames = -1; // -1: never idle
    int frames = 0;
    int aborts = 0;
    bool IsIdle() const override { return idleAfterFrames >= 0 && frames >= idleAfterFrames; }
    // The fixed 3 lets a test recognise this return value in keptEvents.
    std::size_t AbortInFlightAndRequeue() override {
        ++aborts;
        return 3;
    }
};

struct DrainTest : ::testing::Test {
    pulley::World world;
    pulley::testing::Stepper step{world, 0.1};
    Busy busy;
    // Has to advance both the clock and the sender's frame count: the first drives the time limit,
    // the second IsIdle.
    std::function<void()> frame = [this] {
        step.Frame();
        ++busy.frames;
    };
};

TEST_F(DrainTest, StepsUntilIdleThenKeepsWhatIsLeft) {
    busy.idleAfterFrames = 7;
    const DrainResult result = DrainEvents(busy, world.GetClock(), frame);
    EXPECT_TRUE(result.idle);
    EXPECT_EQ(result.frames, 7);
    EXPECT_NEAR(result.seconds, 0.7, 1e-9);
    EXPECT_EQ(busy.aborts, 1) << "always settles at the end";
    EXPECT_EQ(result.keptEvents, 3u);
}

TEST_F(DrainTest, StopsAfterTenSecondsOfUnscaledTimeEvenWhenPaused) {
    world.GetClock().SetTimeScale(0.0f); // a paused game: scaled time stands still
    const DrainResult result = DrainEvents(busy, world.GetClock(), frame);
    EXPECT_FALSE(result.idle);
    EXPECT_EQ(result.frames, 100) << "10 s at 0.1 s a frame";
    EXPECT_EQ(busy.aborts, 1);
}

TEST_F(DrainTest, AnIdleSenderStepsNoFrame) {
    // Idle from the start, since 0 >= 0, so idleness has to be checked before the first step.
    busy.idleAfterFrames = 0;
    const DrainResult result = DrainEvents(busy, world.GetClock(), frame, 5.0);
    EXPECT_TRUE(result.idle);
    EXPECT_EQ(result.frames, 0);
}

} // namespace
} // namespace Talvo::Kit::EventKit
