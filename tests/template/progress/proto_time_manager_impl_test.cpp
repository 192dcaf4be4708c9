/*
 * Tests a manager that adds up real seconds frame by frame into three totals: app time, played
 * time and the time of the current level. It counts on a host behaviour, so the tests drive it by
 * stepping a world in frames of 0.25 s. The app total has its own start, while the level calls
 * switch the other two together. Starting, pausing and stopping a level save the app and played
 * totals; resuming does not, and the level time is never in the file.
 */
#include "base-kit/Utils/precondition.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "template/progress/proto_time_manager_impl.h"
#include "tests/support/stepper.h"
#include "tests/template/progress/store_test_support.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace Talvo::PrototypeTemplate {
namespace {

// Runs `onUpdate` in its Update, so a test can act inside a frame.
class Host : public pulley::Behaviour {
public:
    std::function<void()> onUpdate;

protected:
    void Update() override {
        if (onUpdate) {
            // Moved to a local first, so the action may assign a new `onUpdate` without destroying
            // the function that is running.
            auto action = std::move(onUpdate);
            action();
        }
    }
};

// Frames of a quarter second: exact in binary, so the sums below are exact.
constexpr double kDelta = 0.25;

// The world is declared before the stepper and the host, since both are made from it.
struct TimeTest : ::testing::Test {
    pulley::ScopedLogCapture log;
    testing::MemoryDataFolder data;
    pulley::World world;
    pulley::testing::Stepper step{world, kDelta};
    Host& host = world.CreateObject("Coordinator").AddComponent<Host>();

    std::unique_ptr<ProtoTimeManagerImpl> Make() {
        return std::make_unique<ProtoTimeManagerImpl>(&host, data.folder);
    }
};

TEST_F(TimeTest, CountsFromTheFrameAfterItWasMade) {
    std::unique_ptr<ProtoTimeManagerImpl> tracker;
    host.onUpdate = [&] {
        tracker = Make();
        tracker->StartTrackingAppTime();
    };
    step.Frame();
    // Proves that the host's Update ran, and keeps the checks below from using a null tracker.
    ASSERT_TRUE(tracker);
    EXPECT_EQ(tracker->TotalAppTime(), 0.0f) << "the creation frame adds nothing";
    // Three frames of 0.25 s give 0.75. A tracker that also counted the frame it was made in would
    // show 0.25 above and 1.0 here.
    step.Frames(3);
    EXPECT_EQ(tracker->TotalAppTime(), 0.75f);
    EXPECT_EQ(tracker->TotalPlayedTime(), 0.0f);
    EXPECT_EQ(tracker->LevelTime(), 0.0f);
}

TEST_F(TimeTest, AFirstRunStartsAtZeroAndWritesNoFileBeforeALevel) {
    auto tracker = Make();
    tracker->StartTrackingAppTime();
    step.Frames(4);
    // No value means there is no file: app time alone does not cause a save.
    EXPECT_EQ(data.Read("protoTimeManager_data.data"), std::nullopt);
    tracker->StartTrackingLevelTime();
    // 4 frames of app time; the level has not played yet.
    EXPECT_EQ(data.Read("protoTimeManager_data.data"),
              R"({"total_app_time":1.0,"total_played_time":0.0})");
}

TEST_F(TimeTest, PausingStopsLevelAndPlayedTimeOnly) {
    auto tracker = Make();
    tracker->StartTrackingAppTime();
    tracker->StartTrackingLevelTime();
    step.Frames(2); // level 0.5
    tracker->PauseTrackingLevelTime();
    step.Frames(4); // paused 1.0
    tracker->ResumeTrackingLevelTime();
    step.Frames(1); // level 0.75
    // App time covers all 2 + 4 + 1 = 7 frames, or 1.75 s. Level and played time leave out the 4
    // paused frames: 3 * 0.25 = 0.75.
    EXPECT_EQ(tracker->TotalAppTime(), 1.75f);
    EXPECT_EQ(tracker->LevelTime(), 0.75f);
    EXPECT_EQ(tracker->TotalPlayedTime(), 0.75f);
    // The pause saved the totals as they were then.
    EXPECT_EQ(data.Read("protoTimeManager_data.data"),
              R"({"total_app_time":0.5,"total_played_time":0.5})");
}

TEST_F(TimeTest, StopKeepsTheLevelTimeUntilTheNextStart) {
    auto tracker = Make();
    tracker->StartTrackingLevelTime();
    step.Frames(3);
    tracker->StopTrackingLevelTime();
    // These two frames come after the stop and must not be counted.
    step.Frames(2);
    EXPECT_EQ(tracker->LevelTime(), 0.75f) << "read after the stop for the end-of-level report";
    tracker->StartTrackingLevelTime();
    EXPECT_EQ(tracker->LevelTime(), 0.0f);
    step.Frame();
    EXPECT_EQ(tracker->LevelTime(), 0.25f);
    // The new start cleared the level time but not the played time, which keeps the 3 frames of
    // the first level and adds 1: 4 * 0.25 = 1.0.
    EXPECT_EQ(tracker->TotalPlayedTime(), 1.0f);
}

TEST_F(TimeTest, ResumeWithoutARunningLevelAccruesWithoutAReset) {
    auto tracker = Make();
    tracker->StartTrackingLevelTime();
    step.Frames(2);
    tracker->StopTrackingLevelTime();
    // Resume turns counting back on even after a stop, and unlike a start it does not clear the
    // level time. The result is 2 + 2 frames, or 1.0 s.
    tracker->ResumeTrackingLevelTime();
    step.Frames(2);
    EXPECT_EQ(tracker->LevelTime(), 1.0f);
}

TEST_F(TimeTest, TimeAfterTheLastSaveIsLostAtTheNextLaunch) {
    {
        auto tracker = Make();
        tracker->StartTrackingAppTime();
        tracker->StartTrackingLevelTime();
        step.Frames(2);
        tracker->StopTrackingLevelTime(); // saves 0.5 and 0.5
        step.Frames(8);                   // two more seconds in menus, never saved
        EXPECT_EQ(tracker->TotalAppTime(), 2.5f);
    }
    // The first tracker was destroyed at the end of the block above. Reading 0.5 and not 2.5 shows
    // that destruction does not save.
    auto next = Make();
    EXPECT_EQ(next->TotalAppTime(), 0.5f);
    EXPECT_EQ(next->TotalPlayedTime(), 0.5f);
}

TEST_F(TimeTest, ReadsSavedTotalsOfEitherWidth) {
    // One total is written as a fraction and the other as a whole number, so the file gives two
    // number types that must both load as a float.
    data.Put("protoTimeManager_data.data", R"({"total_app_time":12.5,"total_played_time":3})");
    auto tracker = Make();
    EXPECT_EQ(tracker->TotalAppTime(), 12.5f);
    EXPECT_EQ(tracker->TotalPlayedTime(), 3.0f);
}

TEST_F(TimeTest, ASavedTotalItCannotReadStartsAtZero) {
    // The second value is a valid double but far above the largest float, about 3.4e38. Each key
    // is judged by itself and gives its own warning.
    data.Put("protoTimeManager_data.data",
             R"({"total_app_time":"long","total_played_time":1e300})");
    auto tracker = Make();
    EXPECT_EQ(tracker->TotalAppTime(), 0.0f);
    EXPECT_EQ(tracker->TotalPlayedTime(), 0.0f) << "beyond the range of a 32-bit float";
    EXPECT_EQ(log.Count(pulley::LogLevel::Warning), 2u) << "one a key";
}

TEST_F(TimeTest, AFullDiskNeverStopsALevel) {
    auto tracker = Make();
    tracker->StartTrackingAppTime();
    // From here the saves made by start, pause and stop all fail. None may throw, counting must go
    // on, and the three failures share one warning.
    data.files.SetFull(true);
    EXPECT_NO_THROW(tracker->StartTrackingLevelTime());
    step.Frames(2);
    EXPECT_NO_THROW(tracker->PauseTrackingLevelTime());
    tracker->ResumeTrackingLevelTime();
    step.Frames(2);
    EXPECT_NO_THROW(tracker->StopTrackingLevelTime());
    EXPECT_EQ(tracker->LevelTime(), 1.0f) << "the level's time is there for its report";
    EXPECT_EQ(tracker->TotalPlayedTime(), 1.0f);
    EXPECT_EQ(log.Count(pulley::LogLevel::Warning), 1u);
    EXPECT_EQ(data.Read("protoTimeManager_data.data"), std::nullopt);

    data.files.SetFull(false);
    // Starting a level saves first thing, so the file now gets the 4 frames counted while the disk
    // was full.
    tracker->StartTrackingLevelTime();
    EXPECT_EQ(data.Read("protoTimeManager_data.data"),
              R"({"total_app_time":1.0,"total_played_time":1.0})")
        << "the next save writes what was kept in memory";
}

TEST_F(TimeTest, RealTimeCountsWhateverTheTimeScale) {
    auto tracker = Make();
    tracker->StartTrackingAppTime();
    // A scale of 0 stops scaled time, so the 0.5 s counted below must come from real time.
    world.GetClock().SetTimeScale(0.0f);
    step.Frames(2);
    EXPECT_EQ(tracker->TotalAppTime(), 0.5f);
}

TEST_F(TimeTest, StopsCountingWhenDestroyed) {
    auto tracker = Make();
    tracker.reset();
    // The routine on the host must end with the tracker. The frame stepped afterwards would
    // otherwise run it on a destroyed object.
    EXPECT_EQ(world.Routines().RunningCount(), 0u);
    step.Frame();
}

TEST_F(TimeTest, RefusesANullHost) {
    EXPECT_THROW(ProtoTimeManagerImpl(nullptr, data.folder),
                 Kit::BaseKit::Utils::NullArgumentError);
}

} // namespace
} // namespace Talvo::PrototypeTemplate
