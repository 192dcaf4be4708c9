/*
 * Checks the settings of an image: fill amount, fill method and origin, defaults and sprite id.
 * The tests read values back through the getters and run no frames, so they cover stored state and
 * not what is drawn.
 */
#include "engine/ui/image.h"
#include "tests/engine/ui/ui_scene.h"

#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>
#include <vector>

namespace pulley {
namespace {

class ImageTest : public ::testing::Test {
protected:
    testing::UiScene scene;
    GameObject& canvas = scene.AddCanvas("Canvas");
    Image& bar = scene.AddImage("Bar", canvas, RectLayout::Stretch());
};

TEST_F(ImageTest, FillAmountIsClampedIntoZeroToOne) {
    struct Case {
        float set;
        float read;
    };
    // Infinities are clamped like any other value out of range; only NaN, which has no nearest
    // bound, is refused below.
    const std::vector<Case> cases = {
        {0.25f, 0.25f}, {0.0f, 0.0f},      {1.0f, 1.0f},     {-0.5f, 0.0f},
        {1.5f, 1.0f},   {-INFINITY, 0.0f}, {INFINITY, 1.0f},
    };
    bar.SetType(ImageType::Filled);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.set);
        bar.SetFillAmount(c.set);
        EXPECT_EQ(bar.FillAmount(), c.read);
    }
    EXPECT_THROW(bar.SetFillAmount(NAN), std::invalid_argument);
}

TEST_F(ImageTest, DefaultsToASimpleFullImage) {
    EXPECT_EQ(bar.Type(), ImageType::Simple);
    EXPECT_EQ(bar.FillAmount(), 1.0f);
    EXPECT_EQ(bar.FillMethod(), ImageFillMethod::Horizontal);
    EXPECT_EQ(bar.Sprite(), "");
    EXPECT_TRUE(bar.RaycastTarget());
}

TEST_F(ImageTest, FillOriginsDependOnTheMethod) {
    bar.SetFillOrigin(1); // right
    EXPECT_THROW(bar.SetFillOrigin(2), std::out_of_range) << "a horizontal fill has two ends";
    bar.SetFillMethod(ImageFillMethod::Radial360);
    // Changing the method keeps an origin that is still valid: 1 fits a radial fill's 0 to 3.
    EXPECT_EQ(bar.FillOrigin(), 1) << "right exists for radial fills too";
    bar.SetFillOrigin(3); // left
    EXPECT_THROW(bar.SetFillOrigin(4), std::out_of_range);
    // Both rejected calls leave the origin at 3, the value that the change to vertical then has to
    // reset.
    EXPECT_THROW(bar.SetFillOrigin(-1), std::out_of_range);
    bar.SetFillMethod(ImageFillMethod::Vertical);
    EXPECT_EQ(bar.FillOrigin(), 0) << "reset: a vertical fill has no fourth origin";
}

TEST_F(ImageTest, KeepsItsSpriteId) {
    bar.SetSprite("ProgressFill");
    EXPECT_EQ(bar.Sprite(), "ProgressFill");
}

} // namespace
} // namespace pulley
