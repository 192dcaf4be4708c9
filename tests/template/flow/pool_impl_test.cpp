/*
 * Drives an object pool through its whole life: pre-filling, handing copies out, taking them back
 * at once or after a delay, clearing and destruction. The fixture makes pools over a small cube
 * template and writes every pick and return notice into one event list, so a test can check both
 * their order and their number. Copies move between a holder for picked ones and a holder for
 * parked ones, and are active only while picked. Delayed returns and removals take effect as the
 * scene is stepped in frames of 0.125 s, so tests run frames before looking at their results.
 */
#include "base-kit/Utils/precondition.h"
#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/routine_scheduler.h"
#include "engine/core/transform.h"
#include "template/flow/pool_impl.h"
#include "tests/template/flow/flow_scene.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace Talvo::PrototypeTemplate {
namespace {

using ::testing::ElementsAre;
using Scene = testing::FlowScene;

namespace demo {
// A pooled object of the tests, in a namespace of its own to show how the pool names its type.
class Cube : public pulley::Behaviour {};
} // namespace demo
using demo::Cube;

// Registers the component type and adds the template sources without compiling them; the fixture's
// constructor does that. It returns the scene it was given so that it can run inside a member
// initialiser. The "plain" template has no Cube on its root and serves the test of a refused type.
Scene& WithCube(Scene& scene) {
    scene.registry.Register<Cube>("Cube");
    scene.Add("cube", R"({"root": {"name": "Cube", "position": [0, 2, 0],
      "components": [{"type": "Cube"}], "children": [{"name": "Body"}]}})");
    scene.Add("plain", R"({"root": {"name": "Plain"}})");
    return scene;
}

// The members depend on their order of declaration: the library member runs WithCube on the
// finished scene, and the owner must exist before the manager component is added to it.
class PoolImplTest : public ::testing::Test {
protected:
    PoolImplTest() {
        library.CompileAll();
        // Moves the owner off the origin so that positions tell something: a holder or copy that
        // took over its parent's place would show up at x = 10.
        owner.GetTransform().SetPosition({10.0f, 0.0f, 0.0f});
    }

    // The subscriptions come after the constructor has pre-filled the pool, so events cannot show
    // whether that first pre-fill sent notices. The callbacks hold the fixture, which has to
    // outlive the pool.
    std::unique_ptr<PoolImpl<Cube>> MakePool(int prefill) {
        auto pool = std::make_unique<PoolImpl<Cube>>(CubeTemplate(), prefill, &manager);
        pool->SubscribeOnObjectPicked([this](Cube& c) { events.push_back("picked " + Id(c)); });
        pool->SubscribeOnObjectReturned([this](Cube& c) { events.push_back("returned " + Id(c)); });
        return pool;
    }
    pulley::TemplateRef<Cube> CubeTemplate() {
        return pulley::TemplateRef<Cube>(&library.Get("cube"));
    }
    /// A stable name for each copy, in the order they are first seen.
    std::string Id(const Cube& cube) {
        // Copies are told apart by address. The stored pointers are compared but never followed,
        // so an entry may stay after its copy is destroyed.
        for (std::size_t i = 0; i < seen.size(); ++i) {
            if (seen[i] == &cube) {
                return std::to_string(i);
            }
        }
        seen.push_back(&cube);
        return std::to_string(seen.size() - 1);
    }
    // Counts by the name an instance gets from its template. Unlike FlowWorld's count, this one
    // does not leave out objects queued for removal, so a test that destroys copies runs a frame
    // before counting.
    std::size_t Copies() const { return scene.CountNamed("Cube instance"); }

    Scene scene;
    pulley::ContentLibrary& library = WithCube(scene).library;
    pulley::GameObject& owner = scene.world.CreateObject("PoolManager");
    pulley::Behaviour& manager = owner.AddComponent<pulley::Behaviour>();
    std::vector<std::string> events;
    std::vector<const Cube*> seen;
};

TEST_F(PoolImplTest, APickedCopyComesBackAfterItsReturnInsteadOfANewOne) {
    auto pool = MakePool(0);
    Cube& first = pool->Pick();
    EXPECT_EQ(first.Name(), "Cube instance");
    EXPECT_TRUE(first.GetGameObject().ActiveSelf());
    EXPECT_EQ(first.GetTransform().Parent(), &pool->PickedParent()->GetTransform());
    // This is the world position. With the owner at x = 10, keeping only the local position would
    // have given x = 10 here.
    EXPECT_EQ(first.GetTransform().Position(), pulley::Vector3(0.0f, 2.0f, 0.0f))
        << "made at the template's own placement, kept through the re-parenting";

    pool->Return(first);
    EXPECT_FALSE(first.GetGameObject().ActiveSelf());
    EXPECT_EQ(first.GetTransform().Parent(), &pool->InPoolParent()->GetTransform());

    Cube& again = pool->Pick();
    EXPECT_EQ(&again, &first);
    EXPECT_TRUE(again.GetGameObject().ActiveSelf());
    EXPECT_EQ(Copies(), 1u);
    EXPECT_THAT(events, ElementsAre("picked 0", "returned 0", "picked 0"));
}

TEST_F(PoolImplTest, TheHoldersAreNamedAfterTheTemplateUnderTheOwner) {
    auto pool = MakePool(0);
    pulley::GameObject& holder = *pool->PoolParent();
    EXPECT_EQ(holder.Name(), "Cube Pool");
    EXPECT_EQ(holder.GetTransform().Parent(), &owner.GetTransform());
    EXPECT_EQ(holder.GetTransform().Position(), pulley::Vector3(0.0f))
        << "made at the origin, kept there when placed under the owner";
    EXPECT_EQ(pool->PickedParent()->Name(), "Picked Cube");
    EXPECT_EQ(pool->InPoolParent()->Name(), "In Pool Cube");
    EXPECT_EQ(pool->PickedParent()->GetTransform().Parent(), &holder.GetTransform());
    EXPECT_EQ(pool->InPoolParent()->GetTransform().Parent(), &holder.GetTransform());
}

TEST_F(PoolImplTest, CopiesComeOutInTheOrderTheyWereParked) {
    auto pool = MakePool(0);
    Cube& a = pool->Pick();
    Cube& b = pool->Pick();
    // Returned in the opposite order to the picks, so the result separates the order of parking
    // from the order of creation.
    pool->Return(b);
    pool->Return(a);
    EXPECT_EQ(&pool->Pick(), &b) << "b waited longest";
    EXPECT_EQ(&pool->Pick(), &a);
}

TEST_F(PoolImplTest, ReturningACopyTwiceParksItOnceAndNotifiesOnce) {
    auto pool = MakePool(0);
    Cube& cube = pool->Pick();
    pool->Return(cube);
    pool->Return(cube);
    EXPECT_EQ(pool->ParkedCount(), 1u);
    EXPECT_THAT(events, ElementsAre("picked 0", "returned 0"));
}

TEST_F(PoolImplTest, ADelayedReturnParksTheCopyAfterItsDelay) {
    auto pool = MakePool(0);
    Cube& cube = pool->Pick();
    pool->ReturnDelayed(cube, 0.5f);
    scene.Frames(3);
    EXPECT_TRUE(cube.GetGameObject().ActiveSelf()) << "0.375 s";
    scene.Frame();
    EXPECT_FALSE(cube.GetGameObject().ActiveSelf()) << "0.5 s of scaled time";
    EXPECT_THAT(events, ElementsAre("picked 0", "returned 0"));
}

TEST_F(PoolImplTest, ADelayedReturnFindsACopyReturnedMeanwhileParkedAndDoesNothing) {
    auto pool = MakePool(0);
    Cube& cube = pool->Pick();
    pool->ReturnDelayed(cube, 0.25f);
    pool->Return(cube);
    // Four frames are 0.5 s, well past the 0.25 s delay, so the pending return has had its turn.
    scene.Frames(4);
    EXPECT_EQ(pool->ParkedCount(), 1u);
    EXPECT_THAT(events, ElementsAre("picked 0", "returned 0"));
    pool->ReturnDelayed(cube, 0.25f); // already parked: nothing is even scheduled
    // Zero also shows that the routine of the first delayed return has ended.
    EXPECT_EQ(scene.world.Routines().RunningCount(), 0u);
}

TEST_F(PoolImplTest, APrefilledPoolHoldsInactiveCopiesAndHasToldNobody) {
    auto pool = MakePool(3);
    EXPECT_EQ(pool->ParkedCount(), 3u);
    EXPECT_EQ(pool->PickedCount(), 0u);
    EXPECT_EQ(pool->InPoolParent()->GetTransform().ChildCount(), 3u);
    for (pulley::Transform* copy : pool->InPoolParent()->GetTransform().Children()) {
        EXPECT_FALSE(copy->GetGameObject().ActiveSelf());
    }
    // A pre-fill after Clear, with subscribers present, still tells nobody.
    pool->Clear();
    // Leaves only what the following Init might add.
    events.clear();
    pool->Init();
    EXPECT_EQ(pool->ParkedCount(), 3u);
    EXPECT_TRUE(events.empty());
}

TEST_F(PoolImplTest, ClearRemovesEverythingAndTheNextPickStartsAfresh) {
    auto pool = MakePool(1);
    // With a pre-fill of one, this pick takes the parked copy and the next one finds the pool
    // empty and has to make a second.
    Cube& handedOut = pool->Pick();
    pool->Pick();
    // These references are tracked ones that compare equal to null once their object is gone,
    // which a raw pointer could not show.
    pulley::Ref<pulley::GameObject> oldHolder(pool->PoolParent());
    pulley::Ref<Cube> old(handedOut);
    pool->Clear();
    EXPECT_FALSE(pool->IsInit());
    EXPECT_THAT(events, ElementsAre("picked 0", "picked 1", "returned 1", "returned 0"))
        << "returned newest first";
    // Clear only queues the removal, so the holder and its copies are gone once this frame has
    // ended.
    scene.Frame();
    EXPECT_EQ(oldHolder, nullptr);
    EXPECT_EQ(old, nullptr) << "the copies went with the holder";
    Cube& fresh = pool->Pick();
    EXPECT_TRUE(pool->IsInit());
    EXPECT_NE(pool->PoolParent(), nullptr);
    // The pick initialises the pool again, which parks one copy, and then hands that copy out: 1 -
    // 1 = 0 remain.
    EXPECT_EQ(pool->ParkedCount(), 0u) << "the new pre-fill's copy was handed out";
    EXPECT_EQ(fresh.GetTransform().Parent(), &pool->PickedParent()->GetTransform());
    EXPECT_EQ(Copies(), 1u);
}

TEST_F(PoolImplTest, ADelayedReturnDueAfterClearTouchesNothing) {
    auto pool = MakePool(0);
    Cube& cube = pool->Pick();
    // Due on the next frame, in its routine phase: the cleared copy still answers then, since
    // removals happen at the end of the frame.
    pool->ReturnDelayed(cube, 0.0f);
    pool->Clear();
    // Gives the late return a live pool it could wrongly put the old copy into; without a new Init
    // the checks below would have no holder to look at.
    pool->Init();
    events.clear();
    scene.Frame();
    EXPECT_EQ(pool->ParkedCount(), 0u);
    EXPECT_TRUE(events.empty());
    EXPECT_EQ(pool->InPoolParent()->GetTransform().ChildCount(), 0u);
}

TEST_F(PoolImplTest, ReturnAllReturnsEveryHandedOutCopyNewestFirst) {
    auto pool = MakePool(0);
    pool->Pick();
    pool->Pick();
    pool->Pick();
    // Drops the three pick notices, so the list compared below holds returns alone.
    events.clear();
    pool->ReturnAll();
    EXPECT_THAT(events, ElementsAre("returned 2", "returned 1", "returned 0"));
    EXPECT_EQ(pool->PickedCount(), 0u);
    EXPECT_EQ(pool->ParkedCount(), 3u);
}

TEST_F(PoolImplTest, ACopyThePoolNeverHandedOutIsAdopted) {
    auto pool = MakePool(0);
    // Made directly from the template, so the pool has no record of it when it is returned.
    Cube& stranger = pulley::Instantiate(scene.world, CubeTemplate());
    pool->Return(stranger);
    EXPECT_EQ(pool->ParkedCount(), 1u);
    EXPECT_EQ(&pool->Pick(), &stranger);
}

TEST_F(PoolImplTest, AParkedCopyDestroyedFromOutsideIsSkipped) {
    auto pool = MakePool(2);
    pulley::GameObject& doomed = pool->InPoolParent()->GetTransform().GetChild(0).GetGameObject();
    // The destroyed copy stays reachable until the frame ends, so the pool has to notice the
    // queued removal and not merely a missing object.
    scene.world.Destroy(doomed);
    Cube& picked = pool->Pick();
    EXPECT_NE(&picked.GetGameObject(), &doomed) << "even while it still answers this frame";
    scene.Frame();
    // The survivor is already out and the other copy is gone, so this pick has to make a new one.
    pool->Pick();
    EXPECT_EQ(Copies(), 2u) << "one survivor of the pre-fill, one made anew";
}

TEST_F(PoolImplTest, ASecondInitIsRefusedWithThePoolsTypeName) {
    auto pool = MakePool(1);
    try {
        pool->Init();
        // Reached only if Init did not throw. The try block is used instead of EXPECT_THROW
        // because the message is checked as well.
        FAIL() << "expected the already-initialised error";
    } catch (const std::logic_error& e) {
        EXPECT_STREQ(e.what(), "PoolImpl<Cube> Pool is already Init");
    }
    EXPECT_EQ(pool->ParkedCount(), 1u) << "nothing changed";
    EXPECT_EQ(scene.CountNamed("Cube Pool"), 1u);
}

TEST_F(PoolImplTest, ANullTemplateOrOwnerIsRefused) {
    try {
        PoolImpl<Cube> pool(pulley::TemplateRef<Cube>(), 0, &manager);
        FAIL() << "expected a null-argument error";
    } catch (const Kit::BaseKit::Utils::NullArgumentError& e) {
        EXPECT_STREQ(e.what(), "Object is null");
    }
    EXPECT_THROW(PoolImpl<Cube>(CubeTemplate(), 0, nullptr),
                 Kit::BaseKit::Utils::NullArgumentError);
    // The arguments are checked before anything is created, so a refused pool leaves no holder
    // behind.
    EXPECT_EQ(scene.CountNamed("Cube Pool"), 0u);
}

TEST_F(PoolImplTest, ATemplateWithoutTheTypeOnItsRootIsRefusedWhenACopyIsMade) {
    // With a pre-fill of zero no copy is made yet, so construction succeeds and the wrong template
    // shows only at the first pick.
    PoolImpl<Cube> pool(pulley::TemplateRef<Cube>(&library.Get("plain")), 0, &manager);
    EXPECT_THROW(pool.Pick(), std::logic_error);
}

TEST_F(PoolImplTest, DestroyingThePoolStopsItsDelayedReturns) {
    auto pool = MakePool(0);
    pool->ReturnDelayed(pool->Pick(), 0.25f);
    // Destroyed while the return is still pending; the pool has to cancel it, as the routine would
    // otherwise act on a pool that no longer exists.
    pool.reset();
    EXPECT_EQ(scene.world.Routines().RunningCount(), 0u);
    // Runs 0.375 s, past the 0.25 s delay, so a return left behind would come due here.
    scene.Frames(3);
}

TEST(PoolTypeName, DropsEveryNamespace) {
    EXPECT_EQ(detail::UnqualifiedTypeName(typeid(pulley::Transform)), "Transform");
    // rfind with position 0 matches only at the start, so this is a prefix test. The rest of the
    // name, such as the allocator argument, varies between compilers and standard libraries.
    EXPECT_EQ(detail::UnqualifiedTypeName(typeid(std::vector<pulley::Transform*>))
                  .rfind("vector<Transform", 0),
              0u);
    EXPECT_EQ(detail::PoolTypeName(typeid(Cube)), "PoolImpl<Cube>");
}

} // namespace
} // namespace Talvo::PrototypeTemplate
