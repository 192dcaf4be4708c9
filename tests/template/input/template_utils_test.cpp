/*
 * Checks two static helpers of TemplateUtils: one maps a growing index onto a collection whose
 * tail repeats, the other tells whether the mouse is over an interface element. The index tests
 * are plain calls, while the pointer test needs a scene with a canvas, an image and an event
 * system.
 */
#include "engine/input/input_state.h"
#include "template/input/template_utils.h"
#include "tests/engine/ui/ui_scene.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace Talvo::PrototypeTemplate {
namespace {

TEST(TemplateUtils, IndicesPastTheEndCycleThroughTheTail) {
    // An index below the length comes back unchanged, as 5 does in the first row. For index 16,
    // start 3, length 10 the tail has 7 elements: 3 + (13 mod 7) = 3 + 6 = 9, and index 17 wraps
    // to 3 + 0 = 3. The largest int is there to show that the arithmetic does not overflow.
    struct Case {
        int index, start, length, expected;
    };
    // Past the end: start + (index - start) mod (length - start).
    const Case cases[] = {
        {5, 3, 10, 5},  {9, 3, 10, 9},  {10, 3, 10, 3},         {11, 3, 10, 4},
        {16, 3, 10, 9}, {17, 3, 10, 3}, {23, 3, 10, 9},         {0, 0, 1, 0},
        {7, 0, 1, 0},   {12, 0, 5, 2},  {2147483647, 0, 10, 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.index << ", " << c.start << ", " << c.length);
        EXPECT_EQ(TemplateUtils::GetModularIndexOfCollection(c.index, c.start, c.length),
                  c.expected);
    }
}

TEST(TemplateUtils, AnEmptyOrOutsideCycleIsRefused) {
    // With start equal to length the tail is empty and the modulus would be zero. A negative start
    // is refused as well, although its cycle would have a length of 11.
    EXPECT_THROW(TemplateUtils::GetModularIndexOfCollection(10, 10, 10), std::invalid_argument)
        << "a cycle of length zero";
    EXPECT_THROW(TemplateUtils::GetModularIndexOfCollection(10, -1, 10), std::invalid_argument);
    EXPECT_EQ(TemplateUtils::GetModularIndexOfCollection(4, 10, 10), 4)
        << "indices below the length never look at the cycle";
}

TEST(TemplateUtils, AnyElementUnderTheMouseCountsAsOverTheInterface) {
    pulley::testing::UiScene scene;
    pulley::GameObject& canvas = scene.AddCanvas("Window");
    // A plain (non-button) image of 200 x 200 at the centre: (440, 860) to (640, 1060).
    scene.AddImage("Panel", canvas,
                   pulley::testing::Box({0.5f, 0.5f}, {0.0f, 0.0f}, {200.0f, 200.0f}));
    pulley::InputState& state = scene.input.State();
    state.PointerMoved({540.0f, 960.0f});
    EXPECT_FALSE(TemplateUtils::IsPointerOverUI(scene.world)) << "no dispatcher yet";
    scene.AddEventSystem();
    EXPECT_TRUE(TemplateUtils::IsPointerOverUI(scene.world));
    // The mouse leaves the panel, since y = 400 is below its lower edge at 860, while a finger
    // lands on its centre. The answer has to follow the mouse.
    state.PointerMoved({540.0f, 400.0f});
    state.Touch(0, pulley::TouchPhase::Began, {540.0f, 960.0f});
    EXPECT_FALSE(TemplateUtils::IsPointerOverUI(scene.world)) << "the mouse position, always";
}

} // namespace
} // namespace Talvo::PrototypeTemplate
