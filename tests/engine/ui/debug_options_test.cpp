/*
 * Checks a registry of named debug actions that are grouped in containers. Actions are added to a
 * container, the registry lists those of its registered containers and runs them by name, and a
 * container's actions vanish when it is unregistered or destroyed.
 */
#include "engine/ui/debug_options.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace pulley {
namespace {

TEST(DebugOptions, ListsRegisteredOptionsInPanelOrderAndRunsThemByName) {
    DebugOptions options;
    std::vector<std::string> ran;
    auto cube = options.CreateContainer();
    cube->AddAction("Cube", "Cube Clic", 0, [&] { ran.push_back("cube"); });
    auto level = options.CreateContainer();
    level->AddAction("Level", "Win", 1, [&] { ran.push_back("win"); });
    level->AddAction("Level", "Lose", 0, [&] { ran.push_back("lose"); });
    level->AddAction("Cube", "Another", 5, [&] { ran.push_back("another"); });

    std::vector<std::string> order;
    for (const DebugAction* action : options.Actions()) {
        order.push_back(action->category + "/" + action->name);
    }
    // Sorted by category, then by the number given, across containers: "Another" (5) follows "Cube
    // Clic" (0) although it came from the second container, and "Lose" (0) precedes "Win" (1)
    // although it was added later.
    EXPECT_THAT(
        order, ::testing::ElementsAre("Cube/Cube Clic", "Cube/Another", "Level/Lose", "Level/Win"));
    EXPECT_TRUE(options.Invoke("Cube Clic"));
    EXPECT_TRUE(options.Invoke("Win", "Level"));
    // The name exists, but under another category, so nothing runs.
    EXPECT_FALSE(options.Invoke("Win", "Cube"));
    EXPECT_THAT(ran, ::testing::ElementsAre("cube", "win"));
}

TEST(DebugOptions, AContainerTakesItsOptionsAwayWhenUnregisteredOrDestroyed) {
    DebugOptions options;
    int runs = 0;
    auto cube = options.CreateContainer();
    cube->AddAction("Cube", "Cube Clic", 0, [&] { ++runs; });
    cube->Unregister();
    EXPECT_FALSE(options.Invoke("Cube Clic"));
    // Unregistering kept the container's actions, so they need not be added again.
    options.Register(*cube);
    EXPECT_TRUE(options.Invoke("Cube Clic"));
    cube.reset();
    EXPECT_FALSE(options.Invoke("Cube Clic"));
    EXPECT_EQ(runs, 1);
}

TEST(DebugOptions, AnOptionMayRemoveItsOwnContainerWhileRunning) {
    DebugOptions options;
    auto cube = options.CreateContainer();
    // The action removes itself in the middle of its own call, so the invocation must survive
    // losing its entry and still report success.
    cube->AddAction("Cube", "Cube Clic", 0, [&] { cube->Unregister(); });
    EXPECT_TRUE(options.Invoke("Cube Clic"));
    EXPECT_TRUE(options.Actions().empty());
}

} // namespace
} // namespace pulley
