/*
 * Checks a slider that holds a value within a range, reports changes to subscribers and shows the
 * value through a fill and a handle. The fixture places a bare slider on a track and records each
 * reported value in a list, so tests can check both what was stored and what was announced. The
 * order of range and value calls matters, because a value is clamped when it is set and the
 * original request is not kept. The later tests read the anchors or the fill amount that the
 * slider writes to its parts.
 */
#include "engine/ui/image.h"
#include "engine/ui/slider.h"
#include "tests/engine/ui/ui_scene.h"

#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>
#include <vector>

namespace pulley {
namespace {

// Gives each test a new slider with its default range of 0 to 1 and no fill or handle. The members
// depend on those above them, so their order has to stay.
class SliderTest : public ::testing::Test {
protected:
    testing::UiScene scene;
    GameObject& canvas = scene.AddCanvas("Canvas");
    // A 1000 x 40 bar at the bottom-left, as a progress bar's star track.
    GameObject& track = [this]() -> GameObject& {
        GameObject& object = scene.world.CreateObject("Track", &canvas.GetTransform());
        testing::ApplyLayout(object, testing::Box({0.0f, 0.0f}, {40.0f, 100.0f}, {1000.0f, 40.0f}));
        return object;
    }();
    Slider& slider = track.AddComponent<Slider>();
    std::vector<float> changes;

    // Subscribing happens before each test body runs, so range changes made there are recorded too
    // if they move the value.
    void SetUp() override {
        slider.OnValueChanged.Subscribe([this](float value) { changes.push_back(value); });
    }
};

TEST_F(SliderTest, ClampsTheValueIntoItsRange) {
    struct Case {
        float set;
        float value;
        float normalized;
    };
    // The maximum goes up first. Starting from 0 to 1, setting the minimum to 10 first would put
    // it above the maximum until the next call.
    slider.SetMaxValue(30.0f);
    slider.SetMinValue(10.0f);
    // Range 10..30: normalized = (value - 10) / 20.
    const std::vector<Case> cases = {
        {20.0f, 20.0f, 0.5f}, {15.0f, 15.0f, 0.25f}, {45.0f, 30.0f, 1.0f},
        {-3.0f, 10.0f, 0.0f}, {10.0f, 10.0f, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.set);
        // Out-of-range input is clamped rather than refused: 45 is stored as 30 and reads as 1,
        // and -3 is stored as 10 and reads as 0.
        slider.SetValue(c.set);
        EXPECT_EQ(slider.Value(), c.value);
        EXPECT_FLOAT_EQ(slider.NormalizedValue(), c.normalized);
    }
    slider.SetNormalizedValue(0.75f);
    EXPECT_EQ(slider.Value(), 25.0f); // 10 + 0.75 x 20
}

TEST_F(SliderTest, ANewMaximumMustComeBeforeTheNewMark) {
    // The previous level had 10 characters; the new one has 30 and a star mark at 28.
    slider.SetMaxValue(10.0f);
    slider.SetValue(28.0f);
    EXPECT_EQ(slider.Value(), 10.0f) << "clamped by the old maximum";
    slider.SetMaxValue(30.0f);
    EXPECT_EQ(slider.Value(), 10.0f) << "a wider range does not restore what was clamped";
    slider.SetValue(28.0f);
    EXPECT_EQ(slider.Value(), 28.0f);
}

TEST_F(SliderTest, NotifiesOnlyRealChanges) {
    slider.SetMaxValue(10.0f);
    slider.SetValue(4.0f);
    slider.SetValue(4.0f);    // same value
    slider.SetValue(12.0f);   // clamped to 10
    slider.SetValue(11.0f);   // clamped to 10 again: no change
    slider.SetMaxValue(5.0f); // the range shrinks under the value
    slider.SetValueWithoutNotify(1.0f);
    // Subscribers receive the value after clamping, so the request for 12 arrives as 10. Shrinking
    // the maximum reports 5 although SetValue was not called, and the last change to 1 is stored
    // but not reported.
    EXPECT_EQ(changes, (std::vector<float>{4.0f, 10.0f, 5.0f}));
    EXPECT_EQ(slider.Value(), 1.0f);
}

// The pair 2.5 and 3.5 shows the rule: rounding halves upwards would give 3 and 4, while rounding
// to even gives 2 and 4.
TEST_F(SliderTest, WholeNumbersRoundHalvesToEven) {
    slider.SetMaxValue(10.0f);
    slider.SetWholeNumbers(true);
    const std::vector<std::pair<float, float>> cases = {
        {2.6f, 3.0f}, {2.4f, 2.0f}, {2.5f, 2.0f}, {3.5f, 4.0f}, {9.9f, 10.0f}};
    for (const auto& [set, value] : cases) {
        SCOPED_TRACE(set);
        slider.SetValue(set);
        EXPECT_EQ(slider.Value(), value);
    }
}

TEST_F(SliderTest, AnEmptyRangeHasNormalizedValueZero) {
    // With minimum and maximum both 0, the usual formula would divide 0 by 0 and give NaN, which
    // would then spread to the anchors of the fill and handle.
    slider.SetMaxValue(0.0f);
    EXPECT_EQ(slider.Value(), 0.0f);
    EXPECT_EQ(slider.NormalizedValue(), 0.0f);
}

TEST_F(SliderTest, PlacesTheHandleAndStretchesTheFill) {
    GameObject& fill = scene.world.CreateObject("Fill", &track.GetTransform());
    testing::ApplyLayout(fill, RectLayout::Stretch());
    GameObject& handle = scene.world.CreateObject("Handle", &track.GetTransform());
    // The zero height is an addition to the anchor span. Once the slider stretches the handle's
    // anchors over the track's height, the handle becomes 40 high.
    testing::ApplyLayout(handle, testing::Box({0.5f, 0.5f}, {0.0f, 0.0f}, {20.0f, 0.0f}));
    slider.SetFillRect(fill.GetComponent<RectTransform>());
    slider.SetHandleRect(handle.GetComponent<RectTransform>());
    slider.SetMaxValue(10.0f);
    slider.SetValue(2.5f); // a quarter of the way

    const RectTransform& fillRect = *fill.GetComponent<RectTransform>();
    const RectTransform& handleRect = *handle.GetComponent<RectTransform>();
    // The slider moves its parts through their anchors, as fractions of the track. The fill runs
    // from 0 to 0.25, while both handle anchors share x = 0.25, so the handle keeps its own width.
    EXPECT_EQ(fillRect.AnchorMin(), Vector2(0.0f, 0.0f));
    EXPECT_EQ(fillRect.AnchorMax(), Vector2(0.25f, 1.0f));
    EXPECT_EQ(handleRect.AnchorMin(), Vector2(0.25f, 0.0f));
    EXPECT_EQ(handleRect.AnchorMax(), Vector2(0.25f, 1.0f));
    // On screen: the track spans x 40..1040, so the handle (20 wide) is centred on 40 + 250 and
    // the fill covers 40..290.
    EXPECT_EQ(handleRect.ScreenRect({1080, 1920}), (UiRect{{280.0f, 100.0f}, {20.0f, 40.0f}}));
    EXPECT_EQ(fillRect.ScreenRect({1080, 1920}), (UiRect{{40.0f, 100.0f}, {250.0f, 40.0f}}));

    // A new direction has to move the parts at once, without another SetValue. From the right, a
    // quarter puts the boundary at 1 - 0.25 = 0.75.
    slider.SetDirection(SliderDirection::RightToLeft);
    EXPECT_EQ(fillRect.AnchorMin(), Vector2(0.75f, 0.0f));
    EXPECT_EQ(fillRect.AnchorMax(), Vector2(1.0f, 1.0f));
    EXPECT_EQ(handleRect.AnchorMin(), Vector2(0.75f, 0.0f));

    // A vertical direction swaps the axes: the value now drives y, and x has to go back to the
    // full 0 to 1 span.
    slider.SetDirection(SliderDirection::BottomToTop);
    EXPECT_EQ(fillRect.AnchorMax(), Vector2(1.0f, 0.25f));
    EXPECT_EQ(handleRect.AnchorMin(), Vector2(0.0f, 0.25f));
    EXPECT_EQ(handleRect.AnchorMax(), Vector2(1.0f, 0.25f));
}

TEST_F(SliderTest, AFilledImageShowsTheValueByItsFillAmount) {
    GameObject& fill = scene.world.CreateObject("Fill", &track.GetTransform());
    testing::ApplyLayout(fill, RectLayout::Stretch());
    Image& image = fill.AddComponent<Image>();
    // For a filled image the slider writes the fill amount and leaves the anchors alone; doing
    // both would shorten the bar twice.
    image.SetType(ImageType::Filled);
    slider.SetFillRect(fill.GetComponent<RectTransform>());
    slider.SetValue(0.4f);
    EXPECT_FLOAT_EQ(image.FillAmount(), 0.4f);
    EXPECT_EQ(fill.GetComponent<RectTransform>()->AnchorMax(), Vector2(1.0f)) << "anchors kept";
}

TEST_F(SliderTest, RejectsNaN) {
    // NaN compares false with both limits and could pass through a clamp, so it has to be refused
    // explicitly.
    EXPECT_THROW(slider.SetValue(NAN), std::invalid_argument);
    EXPECT_THROW(slider.SetMaxValue(INFINITY), std::invalid_argument);
    EXPECT_THROW(slider.SetNormalizedValue(NAN), std::invalid_argument);
    // A refused call must not reach subscribers either.
    EXPECT_TRUE(changes.empty());
}

} // namespace
} // namespace pulley
