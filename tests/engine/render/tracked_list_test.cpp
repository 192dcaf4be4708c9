/*
 * Tests a list that keeps objects in the order they were added, through removals, repeated adds
 * and objects freed without notice. Tests change the list and compare the names of its live
 * entries, so both membership and order are checked at each stage.
 */
#include "engine/render/detail/tracked_list.h"
#include "tests/engine/render/render_test_world.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace pulley {
namespace {

using detail::TrackedList;

// Reads names through Live(), which has to skip freed objects, since calling Name() on one would
// touch freed memory.
std::vector<std::string> Names(const TrackedList<GameObject>& list) {
    std::vector<std::string> names;
    for (const GameObject* object : list.Live()) {
        names.push_back(object->Name());
    }
    return names;
}

TEST(TrackedList, KeepsTheOrderOfAdditionThroughRemovalsAndReAdds) {
    testing::RenderTestWorld world;
    std::vector<GameObject*> objects;
    TrackedList<GameObject> list;
    for (int i = 0; i < 10; ++i) {
        objects.push_back(&world.Object("o" + std::to_string(i)));
        list.Add(*objects.back());
    }
    list.Add(*objects[3]); // already there: no second entry
    // Enough removals to close the holes up at least once.
    for (int i : {0, 2, 4, 5, 6, 8}) {
        list.Remove(*objects[i]);
    }
    list.Remove(*objects[4]); // no longer there: nothing happens
    // The removals left o1, o3, o7 and o9. An object that comes back goes to the end and does not
    // regain its old place.
    list.Add(*objects[2]);
    EXPECT_EQ(Names(list), (std::vector<std::string>{"o1", "o3", "o7", "o9", "o2"}));
    list.Remove(*objects[9]);
    list.Add(*objects[0]);
    EXPECT_EQ(Names(list), (std::vector<std::string>{"o1", "o3", "o7", "o2", "o0"}));
}

TEST(TrackedList, SkipsAnObjectThatWentWithoutBeingRemovedAndDropsItLater) {
    testing::RenderTestWorld world;
    TrackedList<GameObject> list;
    // After the frame below, entry 1 dangles. It stays in the vector to keep the indices matching
    // the names, and must not be dereferenced again.
    std::vector<GameObject*> objects;
    for (int i = 0; i < 4; ++i) {
        objects.push_back(&world.Object("o" + std::to_string(i)));
        list.Add(*objects.back());
    }
    world.GetWorld().Destroy(*objects[1]);
    world.Frame(); // o1 is freed; the list was never told
    EXPECT_EQ(Names(list), (std::vector<std::string>{"o0", "o2", "o3"}));
    list.Remove(*objects[0]);
    list.Remove(*objects[2]);
    EXPECT_EQ(Names(list), (std::vector<std::string>{"o3"}));
    GameObject& fresh = world.Object("fresh");
    list.Add(fresh);
    // This object was only taken off the list, not destroyed, so it may be added again.
    list.Add(*objects[0]);
    EXPECT_EQ(Names(list), (std::vector<std::string>{"o3", "fresh", "o0"}));
    // These removals close the holes up, dropping the vanished entry with them.
    list.Remove(*objects[3]);
    list.Remove(fresh);
    EXPECT_EQ(Names(list), (std::vector<std::string>{"o0"}));
    // Adding after the holes have closed must still append behind o0, even for objects that were
    // listed before.
    list.Add(fresh);
    list.Add(*objects[2]);
    EXPECT_EQ(Names(list), (std::vector<std::string>{"o0", "fresh", "o2"}));
}

} // namespace
} // namespace pulley
