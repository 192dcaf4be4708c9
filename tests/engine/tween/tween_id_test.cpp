/*
 * Checks that tween ids built from numbers, texts, objects and components compare by kind as well
 * as value, and that an object's id outlives the object.
 */
#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/tween/tween_id.h"

#include <gtest/gtest.h>

#include <string>

namespace pulley {
namespace {

class Marker : public Component {};

TEST(TweenId, IdsMatchByKindAndValue) {
    World world;
    GameObject& window = world.CreateObject("Window");
    GameObject& other = world.CreateObject("Window");
    auto& marker = window.AddComponent<Marker>();

    EXPECT_EQ(TweenId(3), TweenId(std::int64_t{3}));
    EXPECT_EQ(TweenId("fade"), TweenId(std::string("fade")));
    EXPECT_EQ(TweenId(window), TweenId(Ref<GameObject>(window)));
    EXPECT_FALSE(TweenId(3) == TweenId("3"));
    EXPECT_FALSE(TweenId(window) == TweenId(other)); // same name, another object
    // A component and the object carrying it give different ids.
    EXPECT_FALSE(TweenId(window) == TweenId(marker));
    EXPECT_FALSE(TweenId().IsSet());
    // Zero counts as a set id; the default-constructed one above does not.
    EXPECT_TRUE(TweenId(0).IsSet());
    EXPECT_EQ(TweenId(42).Describe(), "42");
    EXPECT_EQ(TweenId("fade").Describe(), "\"fade\"");
}

TEST(TweenId, AnObjectIdStaysDistinctAfterTheObjectIsGone) {
    World world;
    GameObject& first = world.CreateObject("First");
    const TweenId id(first);
    world.Destroy(first);
    // Destroy takes effect at the end of a frame, so this step removes the first object before the
    // second is created.
    world.Step(0.1, 0.1);
    GameObject& second = world.CreateObject("Second");
    EXPECT_FALSE(id == TweenId(second));
    EXPECT_THROW(TweenId(Ref<GameObject>()), MissingReferenceError);
}

} // namespace
} // namespace pulley
