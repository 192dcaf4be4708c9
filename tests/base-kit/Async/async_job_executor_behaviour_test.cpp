/*
 * Steps the executor frame by frame and checks when a job's callback runs, with which flag, and
 * which of its tasks got to run. The fixture's tasks are routines that write their start and end
 * frame into a shared trace, and its callbacks append their flag to a shared list of answers.
 * Frames pass only when a test steps them, so the frame numbers are exact. The AsyncJob tests at
 * the end need no world, as they check just the constructor and the counting of answers.
 */
#include "base-kit/Async/async_job_executor_behaviour.h"
#include "base-kit/Utils/precondition.h"
#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/routine_scheduler.h"
#include "engine/core/world.h"
#include "tests/support/stepper.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace Talvo::Kit::BaseKit::Async {
namespace {

using ::testing::ElementsAre;

// Records, per task name, the frame it started and the frame it ended.
struct Trace {
    std::vector<std::string> events;
};

// The name is taken by value so that the routine owns it across its waits, while trace and clock
// are references and must outlive it. With frames at 0 the loop is skipped and the routine ends in
// the very step that starts it.
pulley::Routine WaitFrames(Trace& trace, std::string name, int frames, const pulley::Clock& clock) {
    trace.events.push_back(name + " start " + std::to_string(clock.FrameCount()));
    for (int i = 0; i < frames; ++i) {
        co_await pulley::NextFrame();
    }
    trace.events.push_back(name + " end " + std::to_string(clock.FrameCount()));
}

struct ExecutorTest : ::testing::Test {
    pulley::World world;
    pulley::testing::Stepper step{world, 0.1};
    AsyncJobExecutorBehaviour& executor =
        world.CreateObject("Executor").AddComponent<AsyncJobExecutorBehaviour>();
    Trace trace;
    std::vector<bool> answers;

    AsyncJobCallback Record() {
        return [this](bool success) { answers.push_back(success); };
    }
    pulley::Routine Task(std::string name, int frames) {
        return WaitFrames(trace, std::move(name), frames, world.GetClock());
    }
    std::shared_ptr<AsyncJob> Job(std::vector<std::pair<std::string, int>> tasks) {
        auto list = std::make_shared<AsyncTaskList>();
        for (auto& [name, frames] : tasks) {
            list->push_back(Task(name, frames));
        }
        return std::make_shared<AsyncJob>(list, Record());
    }
};

TEST_F(ExecutorTest, AJobAnswersOnceWhenItsSlowestTaskEnds) {
    step.Frame(); // frame 1
    const auto job = Job({{"a", 1}, {"b", 3}, {"c", 2}});
    executor.Execute(job);
    EXPECT_EQ(executor.RunningTaskCount(), 3u);
    // An end frame is the start frame plus the waits: a ends in 1 + 1 = 2, c in 1 + 2 = 3 and b in
    // 1 + 3 = 4. After these two frames two of three tasks have ended, which is not enough for an
    // answer.
    step.Frames(2); // frames 2, 3
    EXPECT_TRUE(answers.empty());
    step.Frame(); // frame 4: b ends
    EXPECT_THAT(answers, ElementsAre(true));
    EXPECT_THAT(trace.events, ElementsAre("a start 1", "b start 1", "c start 1", "a end 2",
                                          "c end 3", "b end 4"));
    step.Frames(3);
    EXPECT_THAT(answers, ElementsAre(true));
    EXPECT_TRUE(executor.Knows(job)) << "a finished job stays known";
    EXPECT_EQ(executor.RunningTaskCount(), 0u);
}

TEST_F(ExecutorTest, CancellingAfterTheFirstTaskEndedAnswersFalseOnceAndStopsTheOther) {
    const auto job = Job({{"quick", 1}, {"slow", 5}});
    executor.Execute(job);
    step.Frames(2);
    executor.Cancel(job);
    EXPECT_THAT(answers, ElementsAre(false));
    // Started in frame 0, slow would end in frame 5. These steps lead to frame 8, so a routine
    // left running would show in the trace.
    step.Frames(6);
    EXPECT_THAT(answers, ElementsAre(false));
    EXPECT_THAT(trace.events, ElementsAre("quick start 0", "slow start 0", "quick end 1"))
        << "the slow task never ends";
    EXPECT_FALSE(executor.Knows(job));
    EXPECT_EQ(world.Routines().RunningCount(), 0u);
}

TEST_F(ExecutorTest, ExecutingAJobTwiceStartsItsTasksOnce) {
    const auto job = Job({{"a", 2}});
    executor.Execute(job);
    // The job is still running here; a second start would add another start event at frame 0.
    executor.Execute(job);
    step.Frames(3);
    EXPECT_THAT(trace.events, ElementsAre("a start 0", "a end 2"));
    EXPECT_THAT(answers, ElementsAre(true));
}

TEST_F(ExecutorTest, CancellingAnUnknownOrFinishedJobDoesNothing) {
    const auto never = Job({{"a", 1}});
    executor.Cancel(never);
    const auto finished = Job({{"b", 1}});
    executor.Execute(finished);
    step.Frames(2);
    executor.Cancel(finished);
    EXPECT_THAT(answers, ElementsAre(true));
    EXPECT_FALSE(executor.Knows(finished)) << "cancelling a finished job only forgets it";
}

TEST_F(ExecutorTest, ATaskEndingInItsFirstStepAnswersAtOnceAndOnlyOnce) {
    // With 0 waits the first task ends inside Execute and counts as one answer of two. Cancel
    // supplies the second, and the flag of that last one reaches the callback.
    const auto job = Job({{"instant", 0}, {"later", 2}});
    executor.Execute(job);
    EXPECT_EQ(executor.RunningTaskCount(), 1u) << "the instant task is not left listed";
    executor.Cancel(job);
    EXPECT_THAT(answers, ElementsAre(false)) << "two answers in all: true, then false";
}

TEST_F(ExecutorTest, AOneTaskJobThatEndsAtOnceCallsBackInsideExecute) {
    const auto job = std::make_shared<AsyncJob>(Task("x", 0), Record());
    executor.Execute(job);
    EXPECT_THAT(answers, ElementsAre(true));
}

TEST_F(ExecutorTest, RefusesANullJobAndARoutineThatAlreadyRan) {
    EXPECT_THROW(executor.Execute(nullptr), Utils::NullArgumentError);
    EXPECT_THROW(executor.Cancel(nullptr), Utils::NullArgumentError);
    auto list = std::make_shared<AsyncTaskList>();
    list->push_back(Task("a", 1));
    // The bad routine stands second, so the trace stays empty only if the whole list is checked
    // before the first task starts.
    list->emplace_back(); // no routine
    EXPECT_THROW(executor.Execute(std::make_shared<AsyncJob>(list, Record())),
                 std::invalid_argument);
    EXPECT_TRUE(trace.events.empty()) << "nothing starts";
}

TEST(AsyncJob, ChecksItsArgumentsInOrder) {
    try {
        // Both arguments are wrong, so the message tells which one is checked first.
        AsyncJob(std::shared_ptr<AsyncTaskList>(), AsyncJobCallback());
        FAIL();
    } catch (const Utils::NullArgumentError& error) {
        EXPECT_STREQ(error.what(), "Object is null") << "the list first";
    }
    EXPECT_THROW(AsyncJob(std::make_shared<AsyncTaskList>(), AsyncJobCallback()),
                 Utils::NullArgumentError)
        << "then the callback";
    try {
        AsyncJob(std::make_shared<AsyncTaskList>(), [](bool) {});
        FAIL();
    } catch (const std::invalid_argument& error) {
        EXPECT_STREQ(error.what(), "AsyncJob : Must be at least one Task");
    }
}

TEST(AsyncJob, CallsBackWhenTheLastTaskAnswersWithItsFlag) {
    auto list = std::make_shared<AsyncTaskList>(3);
    std::vector<bool> answers;
    AsyncJob job(list, [&](bool success) { answers.push_back(success); });
    EXPECT_EQ(job.GetTasks(), list) << "the list itself is kept";
    // The count goes to 1 and 2 of 3 and these flags are dropped; the third call brings the
    // callback with its own flag, and a fourth is past the count.
    job.NotifyCallback(false);
    job.NotifyCallback(false);
    EXPECT_TRUE(answers.empty());
    job.NotifyCallback(true);
    EXPECT_THAT(answers, ElementsAre(true));
    job.NotifyCallback(true);
    EXPECT_THAT(answers, ElementsAre(true)) << "the count is never reset";
}

} // namespace
} // namespace Talvo::Kit::BaseKit::Async
