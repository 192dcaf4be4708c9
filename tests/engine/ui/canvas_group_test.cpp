/*
 * Checks how nested canvas groups combine into one effective state for an object. The fixture
 * stacks a window, a panel and a button, with groups on the first two, and the tests change those
 * groups and then ask for the combined state. Nothing here runs a frame, so the state must be
 * right as soon as a setter returns.
 */
#include "engine/ui/canvas_group.h"
#include "tests/engine/ui/ui_scene.h"

#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>

namespace pulley {
namespace {

class CanvasGroupTest : public ::testing::Test {
protected:
    testing::UiScene scene;
    GameObject& window = scene.AddCanvas("Window");
    GameObject& panel = scene.world.CreateObject("Panel", &window.GetTransform());
    GameObject& button = scene.world.CreateObject("Button", &panel.GetTransform());
    // The button has no group of its own, so what it reports comes entirely from its ancestors.
    CanvasGroup& outer = window.AddComponent<CanvasGroup>();
    CanvasGroup& inner = panel.AddComponent<CanvasGroup>();
};

TEST_F(CanvasGroupTest, NestedGroupsMultiplyAlphaAndRequireEveryFlag) {
    outer.SetAlpha(0.5f);
    inner.SetAlpha(0.5f);
    inner.SetInteractable(false);
    const CanvasGroupState state = CanvasGroup::Effective(button);
    EXPECT_EQ(state.alpha, 0.25f); // 0.5 x 0.5
    EXPECT_FALSE(state.interactable) << "the inner group forbids it";
    EXPECT_TRUE(state.blocksRaycasts);
    // The outer group alone still allows interaction above the inner one.
    EXPECT_TRUE(CanvasGroup::Effective(window).interactable);
    EXPECT_EQ(CanvasGroup::Effective(window).alpha, 0.5f);

    outer.SetBlocksRaycasts(false);
    EXPECT_FALSE(CanvasGroup::Effective(button).blocksRaycasts) << "any group above can stop rays";
}

TEST_F(CanvasGroupTest, ADisabledGroupCountsAsAbsent) {
    // A closed window switches its group off; the group's flags then no longer matter.
    outer.SetInteractable(false);
    outer.SetBlocksRaycasts(false);
    outer.SetAlpha(0.0f);
    outer.SetEnabled(false);
    // The inner group is still enabled but untouched, so its defaults must leave the combined
    // state equal to a default one.
    EXPECT_EQ(CanvasGroup::Effective(button), CanvasGroupState{});
}

TEST_F(CanvasGroupTest, IgnoringParentGroupsStartsAfresh) {
    outer.SetAlpha(0.5f);
    outer.SetInteractable(false);
    inner.SetAlpha(0.8f);
    inner.SetIgnoreParentGroups(true);
    const CanvasGroupState state = CanvasGroup::Effective(button);
    // With the parent counted this would be 0.5 x 0.8 = 0.4.
    EXPECT_EQ(state.alpha, 0.8f);
    EXPECT_TRUE(state.interactable);
}

TEST_F(CanvasGroupTest, AlphaIsClampedAndNaNRejected) {
    outer.SetAlpha(1.5f);
    EXPECT_EQ(outer.Alpha(), 1.0f);
    outer.SetAlpha(-0.5f);
    EXPECT_EQ(outer.Alpha(), 0.0f);
    // NaN compares false with both bounds, so a plain clamp could let it through; it is refused
    // instead.
    EXPECT_THROW(outer.SetAlpha(NAN), std::invalid_argument);
}

} // namespace
} // namespace pulley
