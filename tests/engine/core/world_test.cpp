/*
 * Checks the frame loop and object lifetimes by recording hook calls as text and comparing the
 * whole sequence. Probes append to a shared Journal as the World calls them, a Stepper advances
 * the World frame by frame, and callbacks set on a probe let a test act from inside a hook. Adding
 * or activating a component wakes it at once, while starts, updates and removals wait for their
 * phase of a frame. Tests often clear the journal after setup so that the expected list holds just
 * the frames of interest.
 */
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "tests/support/stepper.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace pulley {
namespace {

using ::testing::ElementsAre;
using Journal = std::vector<std::string>;

/// Writes "<label>:<hook>" for every hook it receives.
class Probe : public Behaviour {
public:
    // Keeps a reference to the journal, so the vector has to outlive the probe, including the
    // hooks it receives while its World is being destroyed.
    Probe(Journal& journal, std::string label)
        : _journal(journal)
        , _label(std::move(label)) {}

    // Optional actions run from inside the matching hook. An empty one is skipped, since calling
    // an empty std::function throws.
    std::function<void()> onUpdate;
    std::function<void()> onDisable;
    std::function<void()> onDestroy;

protected:
    void Awake() override { Note("Awake"); }
    void OnEnable() override { Note("OnEnable"); }
    void Start() override { Note("Start"); }
    void Update() override {
        // The note is written before the callback runs, so the journal shows the hook even if the
        // callback throws, and entries caused by the callback come after it.
        Note("Update");
        if (onUpdate) {
            onUpdate();
        }
    }
    void OnDisable() override {
        Note("OnDisable");
        if (onDisable) {
            onDisable();
        }
    }
    void OnDestroy() override {
        Note("OnDestroy");
        if (onDestroy) {
            onDestroy();
        }
    }

private:
    void Note(const char* hook) { _journal.push_back(_label + ":" + hook); }
    Journal& _journal;
    std::string _label;
};

// Covers one component from attachment to removal, with an object that is active throughout.
TEST(World, AComponentLivesThroughItsHooksInOrder) {
    // A component is awoken when added to an active object, starts before its first update,
    // updates every frame, and is announced and freed at the end of the frame it is removed in.
    Journal journal; // outlives the world, whose end announces every removal
    World world;
    testing::Stepper step(world);
    GameObject& object = world.CreateObject("Lift");
    object.AddComponent<Probe>(journal, "p");
    EXPECT_THAT(journal, ElementsAre("p:Awake", "p:OnEnable"));

    step.Frame();
    step.Frame();
    // This queues the removal, so the third frame still updates the probe before announcing
    // OnDisable and OnDestroy. That is why the expected list holds three updates.
    world.Destroy(object);
    EXPECT_TRUE(Ref<GameObject>(object)) << "removal waits for the end of the frame";
    step.Frame();

    EXPECT_THAT(journal, ElementsAre("p:Awake", "p:OnEnable", "p:Start", "p:Update", "p:Update",
                                     "p:Update", "p:OnDisable", "p:OnDestroy"));
    EXPECT_EQ(world.ObjectCount(), 0u);
}

TEST(World, UpdatesRunInCreationOrderAcrossObjects) {
    Journal journal; // outlives the world, whose end announces every removal
    World world;
    testing::Stepper step(world);
    GameObject& first = world.CreateObject("First");
    GameObject& second = world.CreateObject("Second");
    // Attached in the order b, a, c, against the order in which the objects were made and with
    // second's two probes split apart. The expected result shows that attachment decides the
    // update order, not object creation or grouping by object.
    second.AddComponent<Probe>(journal, "b");
    first.AddComponent<Probe>(journal, "a");
    second.AddComponent<Probe>(journal, "c");
    step.Frame();
    // Drops the hooks of waking and starting, which leaves the next frame's updates alone in the
    // journal.
    journal.clear();
    step.Frame();
    EXPECT_THAT(journal, ElementsAre("b:Update", "a:Update", "c:Update"));
}

/// Classes with no Update of their own, one that inherits Probe's, and one that declares one
/// on top of a class without.
class Quiet : public Behaviour {};
// Derives from Component directly, so the check covers classes outside the Behaviour branch too.
class QuietComponent : public Component {};
class ProbeHeir : public Probe {
public:
    using Probe::Probe;
};
// Its base has no Update, so a decision made for Quiet must not be carried over to this derived
// class.
class LateSpeaker : public Quiet {
public:
    explicit LateSpeaker(Journal& journal)
        : _journal(journal) {}

protected:
    void Update() override { _journal.push_back("late:Update"); }

private:
    Journal& _journal;
};

TEST(World, TheUpdateLoopKeepsOnlyComponentsWhoseClassHasAnUpdate) {
    Journal journal; // outlives the world, whose end announces every removal
    World world;
    testing::Stepper step(world);
    GameObject& object = world.CreateObject("Crowd");
    object.AddComponent<Quiet>();
    object.AddComponent<QuietComponent>();
    object.AddComponent<Probe>(journal, "p");
    object.AddComponent<ProbeHeir>(journal, "heir");
    object.AddComponent<LateSpeaker>(journal);
    // Never started: it goes all the same once its class is known to have no Update.
    GameObject& asleep = world.CreateObject("Asleep");
    asleep.SetActive(false);
    asleep.AddComponent<Quiet>();
    // Before the first frame all six added components count: five on Crowd and one on Asleep. The
    // objects' Transforms are not among them.
    EXPECT_EQ(world.VisitedByUpdates(), 6u);

    step.Frame();
    // Probe, ProbeHeir and LateSpeaker remain. Both Quiet instances and the QuietComponent have
    // left, the sleeping one included.
    EXPECT_EQ(world.VisitedByUpdates(), 3u);
    world.CreateObject("Late").AddComponent<Quiet>();
    EXPECT_EQ(world.VisitedByUpdates(), 3u) << "a class known to have no Update never joins";
    // Waking the object must not bring its Quiet back into the loop; the journal would not show
    // that by itself, but the three remaining updates have to stay in order.
    asleep.SetActive(true);
    journal.clear();
    step.Frame();
    EXPECT_THAT(journal, ElementsAre("p:Update", "heir:Update", "late:Update"));
}

TEST(World, AComponentCreatedDuringUpdateStartsOnTheNextFrame) {
    Journal journal; // outlives the world, whose end announces every removal
    World world;
    testing::Stepper step(world);
    GameObject& object = world.CreateObject("Spawner");
    auto& spawner = object.AddComponent<Probe>(journal, "spawner");
    bool spawned = false;
    spawner.onUpdate = [&] {
        // std::exchange returns the old value, so the first update sees false and spawns, and
        // later ones see true and return. Without it each frame would add another child.
        if (std::exchange(spawned, true)) {
            return;
        }
        world.CreateObject("Child").AddComponent<Probe>(journal, "child");
    };
    step.Frame();
    // The child wakes inside AddComponent, in the middle of the Update phase. That frame's Start
    // phase is already over, so neither its Start nor its Update appears yet.
    EXPECT_THAT(journal, ElementsAre("spawner:Awake", "spawner:OnEnable", "spawner:Start",
                                     "spawner:Update", "child:Awake", "child:OnEnable"));
    journal.clear();
    step.Frame();
    // Starts run as a phase of their own, so the child starts before the older spawner updates.
    EXPECT_THAT(journal, ElementsAre("child:Start", "spawner:Update", "child:Update"));
}

TEST(World, AnInactiveObjectIsNotAwokenOrUpdatedUntilActivated) {
    Journal journal; // outlives the world, whose end announces every removal
    World world;
    testing::Stepper step(world);
    GameObject& parent = world.CreateObject("Parent");
    GameObject& child = world.CreateObject("Child", &parent.GetTransform());
    // Turning off the parent leaves the child's own flag on, but the child counts as inactive
    // through the hierarchy. A probe added now therefore gets no Awake, however many frames pass.
    parent.SetActive(false);
    child.AddComponent<Probe>(journal, "c");
    EXPECT_TRUE(child.ActiveSelf());
    EXPECT_FALSE(child.ActiveInHierarchy());
    step.Frames(2);
    EXPECT_TRUE(journal.empty());

    // Activation reaches down to the child and wakes it within this call, before a frame is
    // stepped.
    parent.SetActive(true);
    EXPECT_THAT(journal, ElementsAre("c:Awake", "c:OnEnable"));
    step.Frame();
    parent.SetActive(false);
    // A further frame shows that the probe has left the loop: a second c:Update would otherwise
    // follow.
    step.Frame();
    EXPECT_THAT(journal,
                ElementsAre("c:Awake", "c:OnEnable", "c:Start", "c:Update", "c:OnDisable"));
}

TEST(World, ComponentsWaitingToStartStartInAttachmentOrder) {
    // Woken in the reverse order, they start in the order they were attached.
    Journal journal; // outlives the world, whose end announces every removal
    World world;
    testing::Stepper step(world);
    GameObject& first = world.CreateObject("First");
    GameObject& second = world.CreateObject("Second");
    first.SetActive(false);
    second.SetActive(false);
    first.AddComponent<Probe>(journal, "a");
    second.AddComponent<Probe>(journal, "b");
    step.Frames(2);
    // Waking happens here in the order b, a. Those entries are cleared below, so the list shows
    // just the starts and updates.
    second.SetActive(true);
    first.SetActive(true);
    journal.clear();
    step.Frame();
    EXPECT_THAT(journal, ElementsAre("a:Start", "b:Start", "a:Update", "b:Update"));
}

TEST(World, AWaitingComponentRemovedBeforeItsStartNeverStarts) {
    // Woken and removed in the same update phase, after that frame's start phase.
    Journal journal; // outlives the world, whose end announces every removal
    World world;
    testing::Stepper step(world);
    GameObject& waiting = world.CreateObject("Waiting");
    waiting.SetActive(false);
    waiting.AddComponent<Probe>(journal, "w");
    auto& driver = world.CreateObject("Driver").AddComponent<Probe>(journal, "d");
    step.Frame();
    bool done = false;
    driver.onUpdate = [&] {
        // Limits the action to the first of the two frames. In the second, waiting has already
        // been freed and the reference to it would dangle.
        if (std::exchange(done, true)) {
            return;
        }
        waiting.SetActive(true);
        world.Destroy(waiting);
    };
    journal.clear();
    step.Frames(2);
    // The first frame runs from d:Update to w:OnDestroy, and the last d:Update is the second
    // frame. The removed probe gets its OnDestroy because it was awake, although it never started.
    EXPECT_THAT(journal, ElementsAre("d:Update", "w:Awake", "w:OnEnable", "w:OnDisable",
                                     "w:OnDestroy", "d:Update"));
}

TEST(World, ADisabledBehaviourStartsWhenEnabled) {
    Journal journal; // outlives the world, whose end announces every removal
    World world;
    testing::Stepper step(world);
    auto& probe = world.CreateObject("O").AddComponent<Probe>(journal, "p");
    // Awake and OnEnable have already run when the component was added, so disabling it adds
    // OnDisable and holds back the start that was still due.
    probe.SetEnabled(false);
    step.Frames(2);
    EXPECT_THAT(journal, ElementsAre("p:Awake", "p:OnEnable", "p:OnDisable"));
    journal.clear();
    probe.SetEnabled(true);
    step.Frame();
    // Enabling again repeats OnEnable but not Awake, and the postponed Start comes in the next
    // frame, ahead of the first Update.
    EXPECT_THAT(journal, ElementsAre("p:OnEnable", "p:Start", "p:Update"));
}

TEST(World, EveryOnDestroyOfABatchSeesTheWholeBatchStillAnswering) {
    Journal journal; // outlives the world, whose end announces every removal
    World world;
    testing::Stepper step(world);
    GameObject& a = world.CreateObject("A");
    GameObject& b = world.CreateObject("B");
    auto& probeA = a.AddComponent<Probe>(journal, "a");
    auto& probeB = b.AddComponent<Probe>(journal, "b");
    Ref<GameObject> refA(a), refB(b);
    Ref<Probe> refProbeA(probeA), refProbeB(probeB);
    std::vector<bool> seen;
    // Each callback looks at the other object and its probe. Whichever runs second looks at an
    // object that has already been announced, so it sees true just when freeing waits until the
    // whole batch has been announced.
    probeA.onDestroy = [&] { seen.push_back(refB && refProbeB && refB->Name() == "B"); };
    probeB.onDestroy = [&] { seen.push_back(refA && refProbeA && refA->Name() == "A"); };

    world.Destroy(a);
    world.Destroy(b);
    step.Frame();

    EXPECT_THAT(seen, ElementsAre(true, true));
    EXPECT_FALSE(refA);
    EXPECT_FALSE(refProbeB);
}

TEST(World, RemovingAnObjectRemovesItsChildren) {
    Journal journal; // outlives the world, whose end announces every removal
    World world;
    testing::Stepper step(world);
    GameObject& root = world.CreateObject("Root");
    GameObject& child = world.CreateObject("Child", &root.GetTransform());
    GameObject& grandchild = world.CreateObject("Grandchild", &child.GetTransform());
    grandchild.AddComponent<Probe>(journal, "g");
    GameObject& sibling = world.CreateObject("Sibling");
    Ref<GameObject> childRef(child);
    // Queues the root alone; the two levels below it go with it, and the grandchild's probe still
    // gets its OnDestroy. The unrelated sibling is what remains among the roots.
    world.Destroy(root);
    step.Frame();
    EXPECT_FALSE(childRef);
    EXPECT_THAT(journal, ::testing::Contains("g:OnDestroy"));
    EXPECT_THAT(world.RootObjects(), ElementsAre(&sibling));
}

TEST(World, RemovingAChildDetachesItFromItsParent) {
    World world;
    testing::Stepper step(world);
    GameObject& root = world.CreateObject("Root");
    GameObject& child = world.CreateObject("Child", &root.GetTransform());
    // The parent survives, so its child list must lose the entry, or it would keep a pointer to a
    // freed object.
    world.Destroy(child);
    step.Frame();
    EXPECT_EQ(root.GetTransform().ChildCount(), 0u);
}

TEST(World, RemovalsAnOnDestroyAsksForFormAFurtherBatchInTheSameFrame) {
    Journal journal; // outlives the world, whose end announces every removal
    World world;
    testing::Stepper step(world);
    auto& a = world.CreateObject("A").AddComponent<Probe>(journal, "a");
    auto& b = world.CreateObject("B").AddComponent<Probe>(journal, "b");
    auto& c = world.CreateObject("C").AddComponent<Probe>(journal, "c");
    Ref<GameObject> refB(b.GetGameObject()), refC(c.GetGameObject());
    // The requests form a chain: announcing A asks for B, and announcing B asks for C. The removal
    // phase has to repeat until a pass brings no new requests, or B and C would last into another
    // frame.
    a.onDestroy = [&] { world.Destroy(b.GetGameObject()); };
    b.onDestroy = [&] { world.Destroy(c.GetGameObject()); };
    step.Frame();
    journal.clear();
    world.Destroy(a.GetGameObject());
    step.Frame();
    EXPECT_FALSE(refB) << "asked for by A's OnDestroy: a second batch";
    EXPECT_FALSE(refC) << "asked for by B's OnDestroy: a third batch";
    // All three still update, since the removals come after the Update phase. Each batch then
    // finishes its own OnDisable and OnDestroy before the next one begins.
    EXPECT_THAT(journal,
                ElementsAre("a:Update", "b:Update", "c:Update", "a:OnDisable", "a:OnDestroy",
                            "b:OnDisable", "b:OnDestroy", "c:OnDisable", "c:OnDestroy"));
    EXPECT_EQ(world.ObjectCount(), 0u);
}

/// A dying object D whose hooks try to reach across its removal batch; each attempt is refused
/// with an error, and nothing is left pointing into the freed batch.
class ClosedRemovalBatch : public ::testing::Test {
protected:
    Journal journal; // outlives the world, whose end announces every removal
    World world;
    // Members are initialised in declaration order, so world has to stand above the stepper, the
    // object and the probe that are made from it.
    testing::Stepper step{world};
    GameObject& dying = world.CreateObject("Dying");
    Probe& probe = dying.AddComponent<Probe>(journal, "d");
    // Declared last, so capturing starts after the setup and ends before the world is torn down.
    ScopedLogCapture log;

    // Looks for the quoted object name in the error text, which tells a refusal about one object
    // from a refusal about another.
    bool Refused(const std::string& name) const {
        return log.Contains(LogLevel::Error, "'" + name + "' is being removed");
    }
};

TEST_F(ClosedRemovalBatch, AnObjectCreatedUnderADyingOneFromItsOnDestroyIsMadeAtTheRoot) {
    Ref<GameObject> made;
    // The parent passed here is already being announced. The call still yields an object, but as a
    // root, so freeing the batch cannot take it along or leave it with a dead parent.
    probe.onDestroy = [&] { made = world.CreateObject("Debris", &dying.GetTransform()); };
    world.Destroy(dying);
    step.Frame();
    ASSERT_TRUE(made) << "the new object lives";
    EXPECT_EQ(made->GetTransform().Parent(), nullptr) << "not under the freed object";
    EXPECT_TRUE(Refused("Dying"));
    EXPECT_EQ(made->GetTransform().Position(), Vector3(0.0f));
    EXPECT_THAT(world.RootObjects(), ElementsAre(made.Get()));
}

TEST_F(ClosedRemovalBatch, ALiveObjectIsNotParentedIntoADyingOneFromItsOnDisable) {
    GameObject& live = world.CreateObject("Live");
    GameObject& holder = world.CreateObject("Holder");
    live.GetTransform().SetParent(&holder.GetTransform());
    // The batch is already closed when OnDisable runs, not just from OnDestroy on. The earlier
    // holder makes it visible that a refusal leaves the old link alone instead of moving the
    // object to the root.
    probe.onDisable = [&] { live.GetTransform().SetParent(&dying.GetTransform()); };
    world.Destroy(dying);
    step.Frame();
    EXPECT_EQ(live.GetTransform().Parent(), &holder.GetTransform()) << "it keeps its parent";
    EXPECT_THAT(holder.GetTransform().Children(), ElementsAre(&live.GetTransform()));
    EXPECT_TRUE(Refused("Dying"));
}

TEST_F(ClosedRemovalBatch, ABatchMemberTakesNoNewParent) {
    GameObject& child = world.CreateObject("Child", &dying.GetTransform());
    GameObject& live = world.CreateObject("Live");
    Ref<GameObject> childRef(child);
    bool stayed = false;
    probe.onDestroy = [&] {
        // The child belongs to the batch through its parent. Moving it out would leave a live
        // object with a child that is about to be freed.
        child.GetTransform().SetParent(&live.GetTransform());
        // Has to be read inside the hook, because the child no longer exists once the frame ends.
        stayed = child.GetTransform().Parent() == &dying.GetTransform();
    };
    world.Destroy(dying);
    step.Frame();
    EXPECT_TRUE(stayed) << "refused while the batch was being announced";
    EXPECT_TRUE(Refused("Child"));
    EXPECT_FALSE(childRef) << "removed with its parent";
    EXPECT_EQ(live.GetTransform().ChildCount(), 0u);
}

TEST_F(ClosedRemovalBatch, ABatchMemberIsNotActivatedFromAnotherMembersHook) {
    // Announced first while inactive (no OnDestroy: it never woke), then switched on by D: it
    // would wake after its announcement and be freed without OnDestroy.
    GameObject& asleep = world.CreateObject("Asleep");
    asleep.SetActive(false);
    asleep.AddComponent<Probe>(journal, "s");
    probe.onDestroy = [&] { asleep.SetActive(true); };
    // The order of these two requests matters: asleep is queued first, so it has been passed over
    // as inactive by the time the other probe's hook tries to switch it on.
    world.Destroy(asleep);
    world.Destroy(dying);
    step.Frame();
    EXPECT_THAT(journal, ::testing::Not(::testing::Contains("s:Awake")));
    EXPECT_TRUE(Refused("Asleep"));
}

TEST_F(ClosedRemovalBatch, ALiveParentSwitchedOnLeavesItsDyingChildAsleep) {
    GameObject& parent = world.CreateObject("Parent");
    parent.SetActive(false);
    GameObject& child = world.CreateObject("Child", &parent.GetTransform());
    child.AddComponent<Probe>(journal, "c");
    // The parent is not in the batch, so its own activation succeeds, but passing it on to the
    // children has to stop at the dying one. The error therefore names Child and not Parent.
    probe.onDestroy = [&] { parent.SetActive(true); };
    world.Destroy(child);
    world.Destroy(dying);
    step.Frame();
    EXPECT_TRUE(parent.ActiveInHierarchy());
    EXPECT_THAT(journal, ::testing::Not(::testing::Contains("c:Awake")));
    EXPECT_TRUE(Refused("Child"));
    EXPECT_EQ(parent.GetTransform().ChildCount(), 0u);
}

TEST(World, ADelayedRemovalHappensAtTheEndOfTheFrameItsDelayExpiresIn) {
    // dt 0.1: requested in the frame at time 0.1 with 0.25 s, due at 0.35, so the frame at 0.4
    // removes it and the frame at 0.3 does not.
    World world;
    testing::Stepper step(world, 0.1);
    GameObject& object = world.CreateObject("Timed");
    Ref<GameObject> ref(object);
    step.Frame();
    // The delay counts from the time of the frame just run, 0.1, not from zero.
    world.Destroy(object, 0.25);
    step.Frames(2);
    EXPECT_TRUE(ref) << "time 0.3";
    // A running delay does not count as a queued removal; the flag stays false until the request
    // falls due.
    EXPECT_FALSE(object.IsRemovalQueued());
    step.Frame();
    EXPECT_FALSE(ref) << "time 0.4";
}

TEST(World, RemovingOneComponentLeavesTheObject) {
    Journal journal; // outlives the world, whose end announces every removal
    World world;
    testing::Stepper step(world);
    GameObject& object = world.CreateObject("O");
    auto& probe = object.AddComponent<Probe>(journal, "p");
    Ref<Probe> ref(probe);
    // Names the component, so the object stays alive and just loses the probe.
    world.Destroy(probe);
    step.Frame();
    EXPECT_FALSE(ref);
    EXPECT_EQ(object.GetComponent<Probe>(), nullptr);
    // A Transform cannot be removed on its own; the request is refused at once instead of at the
    // end of the frame.
    EXPECT_THROW(world.Destroy(object.GetTransform()), std::invalid_argument);
}

TEST(World, AnExceptionInAHookIsLoggedAndTheFrameGoesOn) {
    Journal journal; // outlives the world, whose end announces every removal
    World world;
    testing::Stepper step(world);
    auto& faulty = world.CreateObject("Faulty").AddComponent<Probe>(journal, "f");
    world.CreateObject("Healthy").AddComponent<Probe>(journal, "h");
    // The faulty probe was attached first, so it throws before the healthy one has had its turn.
    // An exception that escaped the hook call would end the phase there and h:Update would be
    // missing.
    faulty.onUpdate = [] { throw std::runtime_error("cabin cable snapped"); };
    ScopedLogCapture log;
    step.Frame();
    EXPECT_THAT(journal, ::testing::Contains("h:Update"));
    ASSERT_EQ(log.Count(LogLevel::Error), 1u);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "cabin cable snapped"));
    // The entry names both the hook and the object, besides the exception's own message.
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Update on 'Faulty'"));
}

TEST(World, PhasesRunInTheDocumentedOrder) {
    Journal journal; // outlives the world, whose end announces every removal
    World world;
    testing::Stepper step(world);
    for (int p = 0; p < kFramePhaseCount; ++p) {
        const auto phase = static_cast<FramePhase>(p);
        // Captures phase by value, because the loop variable is gone by the time the callback
        // runs. With no objects in the world, the journal holds one name for each phase.
        world.AddPhaseCallback(phase, FramePhaseName(phase),
                               [&journal, phase] { journal.push_back(FramePhaseName(phase)); });
    }
    step.Frame();
    EXPECT_THAT(journal, ElementsAre("Input", "Network", "Start", "Physics", "Update", "Routines",
                                     "Tweens", "Animation", "Cameras", "Render", "Removal"));
}

class RoutineHost : public Behaviour {
public:
    explicit RoutineHost(Journal& journal)
        : _journal(journal) {}
    // Never finishes by itself: it records one entry, then suspends until the next frame, so the
    // endless loop gives at most one entry a frame.
    Routine Ticks() {
        for (;;) {
            _journal.push_back("routine");
            co_await NextFrame();
        }
    }

protected:
    void Start() override {
        _journal.push_back("Start");
        // Runs the routine up to its first wait before returning, which is why the first "routine"
        // follows "Start" directly.
        StartRoutine(Ticks());
    }
    void Update() override { _journal.push_back("Update"); }

private:
    Journal& _journal;
};

TEST(World, CoreWorkRunsInsideItsPhaseBeforeTheServersOfThatPhase) {
    Journal journal; // outlives the world, whose end announces every removal
    World world;
    testing::Stepper step(world);
    world.CreateObject("Host").AddComponent<RoutineHost>(journal);
    world.AddPhaseCallback(FramePhase::Start, "after start",
                           [&] { journal.push_back("start-cb"); });
    world.AddPhaseCallback(FramePhase::Routines, "after routines",
                           [&] { journal.push_back("routines-cb"); });
    step.Frames(2);
    // The first frame ends at the first routines-cb, and the routine does not run again in it
    // because it already waits for the next frame. In the second it resumes in the Routines phase,
    // after Update and before that phase's callback.
    EXPECT_THAT(journal, ElementsAre("Start", "routine", "start-cb", "Update", "routines-cb",
                                     "start-cb", "Update", "routine", "routines-cb"));
}

TEST(World, ASceneLoadKeepsOnlyObjectsMarkedToSurvive) {
    World world;
    testing::Stepper step(world);
    GameObject& keeper = world.CreateObject("Graphs");
    world.CreateObject("Child", &keeper.GetTransform());
    // The mark is put on a child on purpose: it has to count for the root above it, since a child
    // cannot stay in place if its parent is freed.
    world.MarkSurvivesSceneLoad(keeper.GetTransform().GetChild(0).GetGameObject());
    GameObject& level = world.CreateObject("Level");
    Ref<GameObject> levelRef(level), keeperRef(keeper);
    int built = 0;
    world.RequestSceneLoad("next", [&](World& w) {
        ++built;
        w.CreateObject("NewScene");
    });
    EXPECT_EQ(built, 0) << "the load waits for the end of the frame";
    step.Frame();
    EXPECT_EQ(built, 1);
    EXPECT_FALSE(levelRef);
    EXPECT_TRUE(keeperRef) << "marking a child keeps its whole hierarchy";
    EXPECT_EQ(world.SceneName(), "next");
    // The two roots are the kept Graphs and the NewScene made by the builder; Level is gone.
    EXPECT_EQ(world.RootObjects().size(), 2u);
}

TEST(World, ASceneThatFailsToBuildEndsItsFrameWithTheErrorLogged) {
    World world;
    testing::Stepper step(world);
    world.RequestSceneLoad("broken", [](World& w) {
        w.CreateObject("Half");
        // An int can be caught just by a handler for int or for everything, so a handler for
        // std::exception alone would let it escape the frame.
        throw 7; // not even a std::exception
    });
    ScopedLogCapture log;
    step.Frame();
    // The scene takes its new name although the builder failed, and the half-built object is not
    // rolled back.
    EXPECT_EQ(world.SceneName(), "broken");
    EXPECT_EQ(world.ObjectCount(), 1u) << "what was built stays";
    EXPECT_TRUE(log.Contains(LogLevel::Error, "the load of scene 'broken'"));
    // One more frame shows that the world can still be stepped after the failed load.
    step.Frame();
}

TEST(World, LooksUpObjectsByTagAndComponentsByType) {
    Journal journal; // outlives the world, whose end announces every removal
    World world;
    GameObject& lift = world.CreateObject("Lift");
    lift.SetTag("Lift");
    GameObject& hidden = world.CreateObject("Hidden");
    hidden.SetTag("Lift");
    // Both objects carry the tag, but an inactive one is left out of tag searches, so the count
    // below is 1. The type search skips it as well unless asked to include inactive objects.
    hidden.SetActive(false);
    hidden.AddComponent<Probe>(journal, "h");
    EXPECT_EQ(world.FindWithTag("Lift"), &lift);
    EXPECT_EQ(world.FindAllWithTag("Lift").size(), 1u);
    EXPECT_EQ(world.FindObjectOfType<Probe>(), nullptr);
    EXPECT_NE(world.FindObjectOfType<Probe>(true), nullptr);
    // 32 and -1 are the nearest values outside the range 0 to 31.
    EXPECT_THROW(lift.SetLayer(32), std::out_of_range);
    EXPECT_THROW(lift.SetLayer(-1), std::out_of_range);
}

TEST(World, FindsComponentsOnChildrenAndParents) {
    Journal journal; // outlives the world, whose end announces every removal
    World world;
    GameObject& root = world.CreateObject("Root");
    GameObject& a = world.CreateObject("A", &root.GetTransform());
    GameObject& b = world.CreateObject("B", &root.GetTransform());
    GameObject& leaf = world.CreateObject("Leaf", &b.GetTransform());
    auto& onA = a.AddComponent<Probe>(journal, "a");
    auto& onLeaf = leaf.AddComponent<Probe>(journal, "leaf");
    a.SetActive(false);

    // The search goes through A, which is off, and on through B down to Leaf. With true, A's probe
    // is met first because A comes before B among the children.
    EXPECT_EQ(root.GetComponentInChildren<Probe>(), &onLeaf) << "inactive A is skipped";
    EXPECT_EQ(root.GetComponentInChildren<Probe>(true), &onA) << "depth-first, in order";
    EXPECT_EQ(root.GetComponentsInChildren<Probe>(true).size(), 2u);
    EXPECT_EQ(leaf.GetComponentInParent<Probe>(), &onLeaf) << "itself first";
    // The upward search looks at B and Root, neither of which has a probe; the ones on Leaf below
    // and on A beside it do not count.
    EXPECT_EQ(b.GetComponentInParent<Probe>(), nullptr);
    EXPECT_EQ(root.GetComponent<Transform>(), &root.GetTransform());
}

TEST(World, ServersAreFoundByTypeAndDestroyedAfterTheObjects) {
    struct Journaling : Server {
        explicit Journaling(Journal& j)
            : journal(j) {}
        // Marks the moment of destruction in the journal, so it can be compared with the hooks of
        // the objects.
        ~Journaling() override { journal.push_back("server gone"); }
        Journal& journal;
    };
    Journal journal;
    {
        // The inner scope ends the world while the journal is still alive, so the entries of the
        // teardown can be checked afterwards.
        World world;
        world.EmplaceServer<Journaling>(journal);
        EXPECT_NE(world.FindServer<Journaling>(), nullptr);
        EXPECT_THROW(world.EmplaceServer<Journaling>(journal), std::logic_error);
        journal.clear(); // the refused second server is gone already
        world.CreateObject("O").AddComponent<Probe>(journal, "p");
    }
    // Objects are announced before the servers go, so a hook that runs during teardown can still
    // reach a server.
    EXPECT_THAT(journal,
                ElementsAre("p:Awake", "p:OnEnable", "p:OnDisable", "p:OnDestroy", "server gone"));
}

} // namespace
} // namespace pulley
