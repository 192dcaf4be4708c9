/*
 * Checks when routines run, by stepping a world 0.1 s at a time and comparing the frame numbers or
 * journal entries that the routines leave behind. StartRoutine runs a routine to its first wait,
 * and later frames resume it in their routine phase, after Update. A RoutineHandle names a
 * scheduler slot plus a generation, which is how an old handle is told apart from a newer routine
 * in the same slot. Other tests cover the ways a routine ends: by finishing, being stopped,
 * throwing, or losing its host or world.
 */
#include "engine/core/log.h"
#include "engine/core/routine.h"
#include "engine/core/world.h"
#include "tests/support/stepper.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace pulley {
namespace {

using ::testing::ElementsAre;

/// A host whose routines record the frame count at every step.
class Host : public Behaviour {
public:
    std::vector<std::int64_t> steps;
    // Runs in the update phase, before the routine phase of the same frame, so a test can start a
    // routine in the middle of a frame.
    std::function<void()> onUpdate;

    std::int64_t Frame() const { return GetClock().FrameCount(); }

    // Leaves count + 1 entries in steps: one before each wait and one after the last.
    // EveryFrame(2) started in frame 1 records 1, 2, 3 and ends in frame 3.
    Routine EveryFrame(int count) {
        for (int i = 0; i < count; ++i) {
            steps.push_back(Frame());
            co_await NextFrame();
        }
        steps.push_back(Frame());
    }
    Routine Wait(double seconds) {
        steps.push_back(Frame());
        co_await WaitForSeconds(seconds);
        steps.push_back(Frame());
    }
    // Same shape as Wait, but measured on the unscaled clock, so the two can be compared under a
    // changed time scale.
    Routine WaitReal(double seconds) {
        steps.push_back(Frame());
        co_await WaitForSecondsRealtime(seconds);
        steps.push_back(Frame());
    }

protected:
    void Update() override {
        if (onUpdate) {
            onUpdate();
        }
    }
};

// The members are initialised in the order declared: the stepper and the host both need the world.
// No frame has run yet when a test body begins, so most tests step once first to start from frame
// 1 at time 0.1.
struct RoutineFixture : ::testing::Test {
    World world;
    testing::Stepper step{world, 0.1};
    Host& host = world.CreateObject("Host").AddComponent<Host>();
};

using RoutineTest = RoutineFixture;

TEST_F(RoutineTest, TheFirstStepRunsInsideStartAndThenOncePerFrame) {
    // A routine is a coroutine: StartRoutine runs it up to its first wait, and the world resumes
    // it in the routine phase of each later frame in which its wait is over.
    step.Frame(); // frame 1
    RoutineHandle handle = host.StartRoutine(host.EveryFrame(2));
    EXPECT_THAT(host.steps, ElementsAre(1)) << "first step inside the start call";
    EXPECT_TRUE(handle.IsRunning());
    // Frames 2 and 3 use up the two waits; frame 4 shows that an ended routine adds nothing more.
    step.Frames(3);
    EXPECT_THAT(host.steps, ElementsAre(1, 2, 3));
    EXPECT_FALSE(handle.IsRunning());
}

TEST_F(RoutineTest, ARoutineStartedDuringAFrameDoesNotResumeAgainInIt) {
    bool started = false;
    host.onUpdate = [&] {
        // Update runs in both frames, but the routine must be started only once, or the second
        // start would add entries of its own.
        if (std::exchange(started, true)) {
            return;
        }
        host.StartRoutine(host.EveryFrame(1));
    };
    step.Frame(); // Update starts it in frame 1, before that frame's routine phase
    EXPECT_THAT(host.steps, ElementsAre(1));
    step.Frame();
    EXPECT_THAT(host.steps, ElementsAre(1, 2));
}

TEST_F(RoutineTest, TimedWaitsResumeAtTheFirstFrameThatReachesTheirTime) {
    // dt 0.1. A wait begun in the frame at time t resumes at the first later frame whose time is
    // at least t + seconds: 0.25 begun at 0.1 -> 0.4 (frame 4); 0.3 begun at 0.1 -> 0.4 (frame 4,
    // exactly reached); 0 -> next frame.
    struct Case {
        double seconds;
        std::int64_t resumeFrame;
    };
    // The 0.05 wait is due at 0.15, between two frames, so it resumes at 0.2 in frame 2. A world
    // per case makes each wait begin at 0.1.
    for (const Case& c : {Case{0.25, 4}, Case{0.3, 4}, Case{0.0, 2}, Case{0.05, 2}}) {
        World w;
        testing::Stepper s(w, 0.1);
        Host& h = w.CreateObject("H").AddComponent<Host>();
        s.Frame();
        h.StartRoutine(h.Wait(c.seconds));
        // Runs on to frame 6, past the latest expected resume, so a second resume would show up as
        // an extra entry.
        s.Frames(5);
        EXPECT_THAT(h.steps, ElementsAre(1, c.resumeFrame)) << "wait of " << c.seconds << " s";
    }
}

TEST_F(RoutineTest, TimeScaleZeroFreezesScaledWaitsButNotRealTimeOnes) {
    step.Frame();
    Host& other = world.CreateObject("Other").AddComponent<Host>();
    host.StartRoutine(host.Wait(0.2));
    other.StartRoutine(other.WaitReal(0.2));
    world.GetClock().SetTimeScale(0.0f);
    step.Frames(10);
    EXPECT_THAT(host.steps, ElementsAre(1)) << "scaled time does not move";
    // The real-time wait begun at 0.1 is due at 0.3, which frame 3 reaches even though scaled time
    // stands still.
    EXPECT_THAT(other.steps, ElementsAre(1, 3));
    world.GetClock().SetTimeScale(1.0f);
    step.Frames(2);
    // Scaled time is still 0.1 after frame 11. Frame 12 brings it to 0.2 and frame 13 to 0.3,
    // where the 0.2 s wait is over.
    EXPECT_THAT(host.steps, ElementsAre(1, 13));
}

TEST_F(RoutineTest, ConditionWaitsAreCheckedOncePerLaterFrame) {
    bool open = true;
    int checks = 0;
    std::vector<std::string> journal;
    // A coroutine lambda reaches its captures through the closure object, which is not copied into
    // the coroutine. The closure therefore has to be a named local that lives as long as the
    // routine may be resumed; a temporary would leave the captures dangling.
    auto routine = [&]() -> Routine {
        co_await WaitUntil([&] {
            ++checks;
            return open;
        });
        journal.push_back("until");
        co_await WaitWhile([&] { return open; });
        journal.push_back("while");
    };
    step.Frame();
    host.StartRoutine(routine());
    EXPECT_EQ(checks, 0) << "a routine never resumes in the frame it started in";
    // The first condition already holds, so frame 2 passes it and goes straight on to the second
    // wait, which holds the routine back while open is true.
    step.Frame();
    EXPECT_THAT(journal, ElementsAre("until"));
    step.Frames(3);
    EXPECT_THAT(journal, ElementsAre("until"));
    open = false;
    step.Frame();
    EXPECT_THAT(journal, ElementsAre("until", "while"));
}

TEST_F(RoutineTest, AwaitingAnotherRoutineResumesInTheFrameItEnds) {
    std::vector<std::string> journal;
    auto inner = [&]() -> Routine {
        journal.push_back("inner " + std::to_string(host.Frame()));
        // Begun at 0.1 and due at 0.3, so inner ends in frame 3 and outer carries on within that
        // same frame.
        co_await WaitForSeconds(0.2);
        journal.push_back("inner done " + std::to_string(host.Frame()));
    };
    auto outer = [&]() -> Routine {
        journal.push_back("outer " + std::to_string(host.Frame()));
        co_await inner();
        journal.push_back("outer after " + std::to_string(host.Frame()));
    };
    step.Frame();
    host.StartRoutine(outer());
    step.Frames(4);
    EXPECT_THAT(journal, ElementsAre("outer 1", "inner 1", "inner done 3", "outer after 3"));
}

TEST_F(RoutineTest, AwaitingARoutineThatEndsInItsFirstStepCarriesOnAtOnce) {
    std::vector<std::string> journal;
    auto instant = [&]() -> Routine {
        journal.push_back("instant");
        co_return;
    };
    auto outer = [&]() -> Routine {
        co_await instant();
        journal.push_back("after");
        RoutineHandle h = host.StartRoutine(instant());
        co_await h;
        journal.push_back("after handle");
    };
    step.Frame();
    host.StartRoutine(outer());
    // No frame is stepped after the start, so neither await suspended: not the one on a new
    // routine that ends at once, nor the one on the handle of a routine that has already ended.
    EXPECT_THAT(journal, ElementsAre("instant", "after", "instant", "after handle"));
}

TEST_F(RoutineTest, AStoppedRoutineNeverResumesAndItsLocalsAreDestroyed) {
    struct Guard {
        bool* destroyed;
        ~Guard() { *destroyed = true; }
    };
    bool destroyed = false;
    int resumed = 0;
    auto routine = [&]() -> Routine {
        // Lives in the coroutine's own state, so its destructor runs when that state is destroyed,
        // even though the loop has no exit.
        Guard guard{&destroyed};
        for (;;) {
            co_await NextFrame();
            ++resumed;
        }
    };
    step.Frame();
    RoutineHandle handle = host.StartRoutine(routine());
    step.Frame();
    host.StopRoutine(handle);
    // Checked before another frame is stepped: the locals are destroyed within StopRoutine, not at
    // the next routine phase.
    EXPECT_TRUE(destroyed);
    EXPECT_FALSE(handle.IsRunning());
    step.Frames(3);
    EXPECT_EQ(resumed, 1);
}

TEST_F(RoutineTest, ARoutineStoppingItselfRunsOnToItsNextWaitThenEnds) {
    RoutineHandle self;
    std::vector<std::string> journal;
    auto routine = [&]() -> Routine {
        // This wait lets StartRoutine return and self be assigned before the routine uses it.
        // Without it, Stop would be called on an empty handle.
        co_await NextFrame();
        self.Stop();
        journal.push_back("after stop");
        co_await NextFrame();
        journal.push_back("never");
    };
    step.Frame();
    self = host.StartRoutine(routine());
    step.Frames(3);
    EXPECT_THAT(journal, ElementsAre("after stop"));
    EXPECT_FALSE(self.IsRunning());
}

TEST_F(RoutineTest, AnExceptionEndsOnlyThatRoutineAndReleasesItsWaiter) {
    std::vector<std::string> journal;
    auto faulty = [&]() -> Routine {
        co_await NextFrame();
        throw std::runtime_error("rope frayed");
    };
    auto waiter = [&]() -> Routine {
        co_await faulty();
        journal.push_back("waiter resumed");
    };
    step.Frame();
    ScopedLogCapture log;
    host.StartRoutine(waiter());
    RoutineHandle healthy = host.StartRoutine(host.EveryFrame(5));
    step.Frames(2);
    EXPECT_THAT(journal, ElementsAre("waiter resumed"));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "rope frayed"));
    EXPECT_TRUE(healthy.IsRunning());
    // The healthy routine stepped in frames 1, 2 and 3, so the exception thrown in frame 2 did not
    // cost it a step.
    EXPECT_EQ(host.steps.size(), 3u);
}

TEST_F(RoutineTest, AWaiterIsNeverWokenByALaterRoutineInTheSlotOfTheOneItAwaits) {
    // A waits for B. B ends in the frame A began waiting (after A's step), so A is not woken
    // then; it resumes in the next routine phase. Before that, in the next frame's update, a
    // routine C that ends in its first step takes B's freed slot: C's end must not wake A,
    // which would resume A inside the update phase.
    RoutineHandle b;
    std::vector<std::string> journal;
    auto waiter = [&]() -> Routine {
        co_await NextFrame();
        co_await b;
        // The phase is recorded because the frame number alone cannot tell a wrong wake-up from
        // the right one: C ends in the update phase of frame 3, and A is due in the routine phase
        // of that same frame.
        journal.push_back("A resumed in frame " + std::to_string(host.Frame()) + ", phase " +
                          FramePhaseName(*world.CurrentPhase()));
    };
    auto awaited = []() -> Routine { co_await NextFrame(); };
    auto instant = []() -> Routine { co_return; };
    step.Frame(); // frame 1
    // A must start before B so that it steps first in frame 2 and is already waiting when B ends.
    // In the other order A would await an ended routine and carry on at once.
    host.StartRoutine(waiter());
    b = host.StartRoutine(awaited());
    RoutineHandle c;
    host.onUpdate = [&] {
        if (host.Frame() == 3) {
            c = host.StartRoutine(instant());
        }
    };
    step.Frame(); // frame 2: A waits for B, then B ends
    EXPECT_FALSE(b.IsRunning());
    EXPECT_TRUE(journal.empty()) << "A had stepped in this frame already";
    step.Frame(); // frame 3
    ASSERT_EQ(c.Slot(), b.Slot()) << "C reuses B's slot, the case this test is about";
    EXPECT_NE(c.Generation(), b.Generation());
    EXPECT_FALSE(b.IsRunning()) << "B's handle does not name C";
    EXPECT_THAT(journal, ElementsAre("A resumed in frame 3, phase Routines"));
}

TEST_F(RoutineTest, HandlesOfEndedRoutinesStayEndedAndOutliveTheirWorld) {
    step.Frame();
    const RoutineHandle first = host.StartRoutine(host.EveryFrame(1));
    step.Frames(2); // it ends in frame 2 and the scheduler forgets it
    const RoutineHandle second = host.StartRoutine(host.EveryFrame(5));
    EXPECT_EQ(second.Slot(), first.Slot()) << "the freed slot is taken again";
    EXPECT_FALSE(first.IsRunning()) << "a new generation in the slot";
    EXPECT_FALSE(first == second);
    // Stop has to compare generations as well as slots, or it would end the second routine here.
    first.Stop(); // names nothing running: the routine now in its slot goes on
    EXPECT_TRUE(second.IsRunning());

    RoutineHandle kept;
    {
        World other;
        testing::Stepper otherStep(other);
        Host& otherHost = other.CreateObject("Other").AddComponent<Host>();
        kept = otherHost.StartRoutine(otherHost.EveryFrame(10));
        EXPECT_TRUE(kept.IsRunning());
    }
    EXPECT_FALSE(kept.IsRunning()) << "its world and scheduler are gone";
    // A handle may outlive its scheduler, so stopping it now has to do nothing rather than reach
    // into the destroyed world.
    kept.Stop();
}

TEST_F(RoutineTest, AnythingAWaitConditionThrowsEndsThatRoutineOnly) {
    // Not only std::exception: whatever a condition throws is logged, ends its routine (whose
    // waiter resumes), and the frame goes on to its later phases (here the removal).
    std::vector<std::string> journal;
    auto throwsAnInt = [&]() -> Routine {
        co_await WaitUntil([]() -> bool { throw 42; });
        journal.push_back("never");
    };
    auto throwsAnError = [&]() -> Routine {
        co_await WaitWhile([]() -> bool { throw std::runtime_error("rope frayed"); });
        journal.push_back("never");
    };
    // The parameters are taken by value, so the awaited routine and the name are kept in the
    // coroutine's state after the caller's temporaries are gone.
    auto waiter = [&](Routine awaited, std::string name) -> Routine {
        co_await std::move(awaited);
        journal.push_back(name + " resumed");
    };
    step.Frame();
    GameObject& doomed = world.CreateObject("Doomed");
    Ref<GameObject> doomedRef(doomed);
    ScopedLogCapture log;
    host.StartRoutine(waiter(throwsAnInt(), "int"));
    host.StartRoutine(waiter(throwsAnError(), "error"));
    RoutineHandle healthy = host.StartRoutine(host.EveryFrame(5));
    world.Destroy(doomed);
    step.Frame();
    EXPECT_THAT(journal, ElementsAre("int resumed", "error resumed"));
    EXPECT_FALSE(doomedRef) << "the frame ran on to its removal phase";
    EXPECT_TRUE(healthy.IsRunning());
    // One error for each throwing condition; the waiters resume normally and log nothing.
    EXPECT_EQ(log.Count(LogLevel::Error), 2u);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "unknown exception"));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "rope frayed"));
    step.Frame();
    EXPECT_EQ(world.Routines().RunningCount(), 1u) << "only the healthy one is left";
}

TEST_F(RoutineTest, DeactivatingOrRemovingTheHostStopsItsRoutines) {
    step.Frame();
    GameObject& parent = world.CreateObject("Parent");
    Host& child = world.CreateObject("Child", &parent.GetTransform()).AddComponent<Host>();
    RoutineHandle onChild = child.StartRoutine(child.EveryFrame(100));
    RoutineHandle onHost = host.StartRoutine(host.EveryFrame(100));
    parent.SetActive(false);
    // Holds without stepping a frame: deactivating the parent stops the child's routine at once,
    // while destroying a host takes effect only when the frame runs.
    EXPECT_FALSE(onChild.IsRunning()) << "inactive in the hierarchy";
    world.Destroy(host.GetGameObject());
    step.Frame();
    EXPECT_FALSE(onHost.IsRunning());
    EXPECT_EQ(world.Routines().RunningCount(), 0u);
}

TEST_F(RoutineTest, StartingARoutineOnAnInactiveObjectIsRefusedWithAnError) {
    host.GetGameObject().SetActive(false);
    ScopedLogCapture log;
    RoutineHandle handle = host.StartRoutine(host.EveryFrame(1));
    EXPECT_FALSE(handle.IsRunning());
    // EveryFrame was called to build the argument, but a routine's body does not run until it is
    // started, so a refused start leaves no entry.
    EXPECT_TRUE(host.steps.empty());
    EXPECT_TRUE(log.Contains(LogLevel::Error, "'Host' is inactive"));
}

TEST_F(RoutineTest, WaitObjectsCanBeAwaitedAgain) {
    auto routine = [&]() -> Routine {
        // The wait keeps a duration, not a due time: each co_await counts from the frame it begins
        // in. A due time fixed at construction would already be past at the second await.
        const WaitForSeconds pause(0.2);
        host.steps.push_back(host.Frame());
        co_await pause;
        host.steps.push_back(host.Frame());
        co_await pause;
        host.steps.push_back(host.Frame());
    };
    step.Frame();
    host.StartRoutine(routine());
    step.Frames(6);
    // begun at 0.1 -> due 0.3 (frame 3); begun at 0.3 -> due 0.5 (frame 5)
    EXPECT_THAT(host.steps, ElementsAre(1, 3, 5));
}

} // namespace
} // namespace pulley
