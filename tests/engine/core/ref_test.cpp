/*
 * Checks how Ref follows objects and components that a World creates and destroys. After Destroy a
 * Ref stays usable until the frame has been stepped; from then on it equals nullptr and throws
 * when dereferenced. Refs to the same component are equal across types and count as one key in a
 * hash set.
 */
#include "engine/core/object.h"
#include "engine/core/ref.h"
#include "engine/core/world.h"
#include "tests/support/stepper.h"

#include <gtest/gtest.h>

#include <unordered_set>

namespace pulley {
namespace {

class Cabin : public Behaviour {};
class Counterweight : public Behaviour {};

TEST(Ref, AnswersUntilTheEndOfTheFrameThenReadsAsGone) {
    World world;
    testing::Stepper step(world);
    GameObject& object = world.CreateObject("Lift");
    Ref<GameObject> ref(object);
    Ref<Cabin> cabin = &object.AddComponent<Cabin>();
    world.Destroy(object);
    EXPECT_TRUE(ref.IsAlive());
    EXPECT_EQ(ref->Name(), "Lift");
    step.Frame();
    EXPECT_FALSE(ref);
    EXPECT_TRUE(ref == nullptr);
    // The component goes with its object, though only the object was passed to Destroy.
    EXPECT_EQ(cabin.Get(), nullptr);
    EXPECT_THROW((void)ref->Name(), MissingReferenceError);
    EXPECT_THROW((void)*cabin, MissingReferenceError);
}

TEST(Ref, ComparesByIdentityAndConvertsBetweenTypes) {
    World world;
    GameObject& object = world.CreateObject("Lift");
    Cabin& cabin = object.AddComponent<Cabin>();
    Ref<Cabin> a(cabin), b(&cabin);
    Ref<Component> base = a;
    EXPECT_TRUE(a == b);
    EXPECT_TRUE(base.As<Cabin>() == a);
    // A cast to a type the component does not have gives an empty Ref instead of throwing.
    EXPECT_FALSE(base.As<Counterweight>());
    EXPECT_TRUE(Ref<Cabin>() == nullptr);
    EXPECT_FALSE(Ref<Cabin>(nullptr));
    std::unordered_set<Ref<Cabin>> set{a, b};
    EXPECT_EQ(set.size(), 1u);
}

} // namespace
} // namespace pulley
