/*
 * Checks how a progress bar turns a progression and a score into fill amounts, a percentage text
 * and lit stars. The progression drives the fills and the text, while the score is compared with
 * the star marks given to SetStars, so the two are passed separately and a test can set them
 * against each other. Fills and stars change over time, and the tests step frames of 0.125 s to
 * look at them before, during and after an animation. The bar is the one inside the level window's
 * authored tree.
 */
#include "engine/core/log.h"
#include "engine/core/transform.h"
#include "engine/ui/image.h"
#include "engine/ui/label.h"
#include "engine/ui/slider.h"
#include "template/ui/progress_bar_ui.h"
#include "tests/template/ui/level_window_json.h"
#include "tests/template/ui/template_ui_scene.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

namespace Talvo::PrototypeTemplate {
namespace {

using Scene = testing::TemplateUiScene;

// Holds a freshly built level window per test and reads the bar's parts by path. Star and mark
// numbers count from 1, like the authored names Mark1 to Mark3. The log capture is declared before
// the scene so that it is already listening while the window is built.
class ProgressBarUITest : public ::testing::Test {
protected:
    pulley::Image& Star(int i) {
        return Scene::Get<pulley::Image>(bar, "Mark" + std::to_string(i) + "/Star");
    }
    pulley::Slider& Mark(int i) {
        return Scene::Get<pulley::Slider>(bar, "Mark" + std::to_string(i));
    }
    float StarScale(int i) { return Star(i).GetTransform().LocalScale().x; }
    float StarRoll(int i) { return Star(i).GetTransform().LocalEulerAngles().z; }
    float Fill() { return Scene::Get<pulley::Image>(bar, "Fill").FillAmount(); }
    float FillShade() { return Scene::Get<pulley::Image>(bar, "FillShade").FillAmount(); }
    float EmptyShade() { return Scene::Get<pulley::Image>(bar, "EmptyShade").FillAmount(); }
    std::string Percent() { return Scene::Get<pulley::Label>(bar, "Percent").Text(); }

    pulley::ScopedLogCapture logs;
    Scene scene;
    pulley::GameObject& window = scene.Build("level_window", testing::kLevelWindowJson);
    pulley::GameObject& bar = Scene::Find(window, "Progress/Bar");
    ProgressBarUI& progress = *bar.GetComponent<ProgressBarUI>();
    // The authored #40404080 and #FFD000FF as fractions of 255: hex 40 is 64, 80 is 128 and D0 is
    // 208.
    const pulley::Color kDisabled{64.0f / 255.0f, 64.0f / 255.0f, 64.0f / 255.0f, 128.0f / 255.0f};
    const pulley::Color kEnabled{1.0f, 208.0f / 255.0f, 0.0f, 1.0f};
};

// The value isn't limited to the range 0 to 1, so 1.5 gives "150%". The small negative case guards
// the sign: -0.001 x 100 = -0.1 rounds to zero and must not read "-0%".
TEST(ProgressBarUIText, IsThePercentageRoundedToAWholeNumber) {
    struct Case {
        float progression;
        const char* text;
    };
    // progression x 100 in 32-bit floats, halves rounded away from zero.
    const Case cases[] = {{0.5f, "50%"},   {0.426f, "43%"}, {1.0f, "100%"}, {0.0f, "0%"},
                          {0.125f, "13%"}, {0.004f, "0%"},  {1.5f, "150%"}, {-0.001f, "0%"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.progression);
        EXPECT_EQ(ProgressBarUI::PercentageText(c.progression), c.text);
    }
}

TEST_F(ProgressBarUITest, RawProgressionShowsAtOnce) {
    // The empty shade gets the rest of the bar, 1 - 0.25 = 0.75, so the two shades together always
    // cover it.
    progress.SetProgessionRaw(0.25f);
    EXPECT_EQ(Fill(), 0.25f);
    EXPECT_EQ(FillShade(), 0.25f);
    EXPECT_EQ(EmptyShade(), 0.75f);
    EXPECT_EQ(Percent(), "25%");
}

TEST_F(ProgressBarUITest, RawProgressionKillsTheFillTweensWhereTheyStand) {
    progress.SetProgessionRaw(0.0f);
    progress.SetProgression(0.8f, 1.0f);
    // No frame has run since the animated call, so its tweens are still pending when the raw value
    // replaces them.
    progress.SetProgessionRaw(0.3f);
    // 0.25 s is well past the 0.1 s of the tweens; one left alive would have carried the fill to
    // 0.8 by now.
    scene.Frames(2);
    EXPECT_EQ(Fill(), 0.3f) << "the killed tween never wrote again";
    EXPECT_EQ(EmptyShade(), 0.7f);
}

TEST_F(ProgressBarUITest, ProgressionAnimatesTheFillsOverATenthOfASecond) {
    progress.SetProgessionRaw(0.0f);
    // The score of 3 plays no part in the fills; 0.6 alone decides where they go.
    progress.SetProgression(0.6f, 3.0f);
    EXPECT_EQ(Percent(), "60%") << "the text is written at once";
    EXPECT_EQ(Fill(), 0.0f) << "the tweens start with the next frame";
    scene.Frame(); // 0.125 s is past the 0.1 s of the tweens
    EXPECT_EQ(Fill(), 0.6f);
    EXPECT_EQ(FillShade(), 0.6f);
    EXPECT_FLOAT_EQ(EmptyShade(), 0.4f);
}

TEST_F(ProgressBarUITest, ASecondProgressionCompletesTheFirstsTweensAndStartsFromThere) {
    progress.SetProgessionRaw(0.1f);
    progress.SetProgression(0.5f, 1.0f);
    // Called without a frame in between, so the fill still stands at 0.1. Finishing the first
    // tweens puts it at 0.5 before the new ones start, and the next frame takes it to 0.8.
    progress.SetProgression(0.8f, 2.0f);
    EXPECT_EQ(Fill(), 0.5f) << "the first tweens jumped to their ends";
    EXPECT_EQ(EmptyShade(), 0.5f);
    scene.Frame();
    EXPECT_EQ(Fill(), 0.8f);
}

TEST_F(ProgressBarUITest, AZeroProgressionEmptiesTheBarAtOnceAndLightsNothing) {
    progress.SetStars(30.0f, 10.0f, 20.0f, 28.0f);
    // A half-full bar makes the emptying visible.
    progress.SetProgessionRaw(0.5f);
    // A score of 29 is past all three marks (10, 20 and 28), so only the zero progression can be
    // what keeps the stars dark.
    progress.SetProgression(0.0f, 29.0f);
    EXPECT_EQ(Fill(), 0.0f);
    EXPECT_EQ(EmptyShade(), 1.0f);
    EXPECT_EQ(Percent(), "0%");
    EXPECT_EQ(StarScale(1), 1.0f) << "no star animation started";
    EXPECT_EQ(StarScale(3), 1.0f);
}

TEST_F(ProgressBarUITest, StarsLightOnlyWhenTheirMarkIsStrictlyPassed) {
    progress.SetStars(30.0f, 10.0f, 20.0f, 28.0f);
    // The score equals the first mark, and 10 > 10 is false.
    progress.SetProgression(10.0f / 30.0f, 10.0f);
    EXPECT_EQ(StarScale(1), 1.0f) << "exactly on the mark lights nothing";

    // 11 is past the mark at 10 but short of the one at 20, so star 1 alone reacts.
    progress.SetProgression(11.0f / 30.0f, 11.0f);
    EXPECT_EQ(StarScale(1), 0.5f) << "the pop starts at the size curve's 0";
    EXPECT_EQ(StarScale(2), 1.0f);
    EXPECT_TRUE(Star(1).IsFading()) << "fading to the lit colour";
    scene.Frames(4); // 0.5 s: the colour fade is over
    EXPECT_EQ(Star(1).RendererColor(), kEnabled);
    EXPECT_EQ(Star(2).RendererColor(), kDisabled);
}

TEST_F(ProgressBarUITest, ALaterNotificationRestartsThePopOfAStarAlreadyLit) {
    progress.SetStars(30.0f, 10.0f, 20.0f, 28.0f);
    progress.SetProgression(11.0f / 30.0f, 11.0f);
    // Two frames put the first pop at 0.25 s, halfway between its start and the moment its restart
    // is checked against.
    scene.Frames(2);
    EXPECT_FLOAT_EQ(StarScale(1), 0.75f) << "0.25 s into the pop: 0.5 + 0.25";
    EXPECT_FLOAT_EQ(StarRoll(1), 22.5f) << "90 x 0.25 degrees";

    // The score is still between the first two marks, so no new star is earned; star 1 pops again
    // merely because progress was reported.
    progress.SetProgression(12.0f / 30.0f, 12.0f);
    EXPECT_FLOAT_EQ(StarScale(1), 0.5f) << "the new pop starts over";
    // The older pop, now at 0.375 s, writes 0.5 + 0.375 = 0.875 first, and the newer one then
    // overwrites it with 0.5 + 0.125 = 0.625.
    scene.Frame();
    // Both pops step each frame, the older first: the newer one's 0.125 s wins over 0.375 s.
    EXPECT_FLOAT_EQ(StarScale(1), 0.625f);
    // Ten more frames bring the newer pop to 1.375 s, past its end, so the star keeps the last
    // sample: 0.5 + 0.875 = 1.375 in scale and 90 x 0.875 = 78.75 degrees.
    scene.Frames(10);
    // The last sample taken below 1 s of the newer pop is t = 0.875; the curve's end is never
    // applied.
    EXPECT_FLOAT_EQ(StarScale(1), 1.375f);
    EXPECT_FLOAT_EQ(StarRoll(1), 78.75f);
}

TEST_F(ProgressBarUITest, SetStarsRaisesTheMaximumBeforeItPlacesTheMarks) {
    ASSERT_EQ(Mark(3).MaxValue(), 10.0f) << "as authored";
    // The marks at 20 and 28 lie beyond the authored maximum of 10. Placed before the maximum is
    // raised, both would be cut down to 10.
    progress.SetStars(30.0f, 10.0f, 20.0f, 28.0f);
    EXPECT_EQ(Mark(1).MaxValue(), 30.0f);
    EXPECT_EQ(Mark(1).Value(), 10.0f);
    EXPECT_EQ(Mark(2).Value(), 20.0f);
    EXPECT_EQ(Mark(3).Value(), 28.0f) << "not clamped to the old maximum";
    EXPECT_TRUE(logs.Contains(pulley::LogLevel::Debug, "28"));
    // One debug line per mark, in mark order. The count takes in everything since the window was
    // built, so a debug message added to the building would break it.
    ASSERT_EQ(logs.Count(pulley::LogLevel::Debug), 3u);
    EXPECT_EQ(logs.Lines()[0].text, "10");
    EXPECT_EQ(logs.Lines()[1].text, "20");
}

TEST_F(ProgressBarUITest, SetStarsUnlightsEveryStar) {
    progress.SetStars(30.0f, 10.0f, 20.0f, 28.0f);
    // A score of 30 passes every mark, so all three stars are lit before the reset.
    progress.SetProgression(1.0f, 30.0f);
    scene.Frames(4);
    ASSERT_EQ(Star(3).RendererColor(), kEnabled);
    // An image has its own colour and a separate renderer colour that fades. Greying the first
    // shows that SetStars resets it to white, which the fade alone wouldn't reveal.
    Star(3).SetColor(pulley::Color(0.5f));
    progress.SetStars(40.0f, 12.0f, 20.0f, 36.0f);
    EXPECT_EQ(Star(3).GetColor(), pulley::Color(1.0f)) << "white at once";
    scene.Frame(); // 0.125 s of real time is past the 0.1 s fade
    EXPECT_EQ(Star(3).RendererColor(), kDisabled);
    EXPECT_EQ(Star(1).RendererColor(), kDisabled);
}

// A bar one slider short of three and one star short of its two sliders, so each list can run out
// separately. The single Fill image serves all three fill roles, which these checks don't look at.
constexpr const char* kTwoMarkBar = R"({"root": {
  "name": "Bar",
  "components": [{"type": "Canvas"},
    {"type": "ProgressBarUI", "_progressionImage": "Fill", "_transparentImageFill": "Fill",
     "_transparentImageEmpty": "Fill", "_progressionText": "Text",
     "_starSliders": ["A", "B"], "_stars": ["A"]}],
  "children": [
    {"name": "Fill", "components": [{"type": "Image"}]},
    {"name": "Text", "components": [{"type": "Label"}]},
    {"name": "A", "components": [{"type": "Slider"}, {"type": "Image"}]},
    {"name": "B", "components": [{"type": "Slider"}]}]
}})";

TEST_F(ProgressBarUITest, MissingSlidersOrStarsAreAnAuthoringErrorThatEndsTheCall) {
    pulley::GameObject& twoMarks = scene.Build("two_marks", kTwoMarkBar);
    ProgressBarUI& twoMarkBar = *twoMarks.GetComponent<ProgressBarUI>();
    // The third mark has no slider to go to.
    EXPECT_THROW(twoMarkBar.SetStars(10.0f, 1.0f, 2.0f, 3.0f), std::out_of_range)
        << "fewer than three sliders";
    // Slider B is at index 1, where the star list, holding only A, has nothing.
    EXPECT_THROW(twoMarkBar.SetProgression(0.5f, 5.0f), std::out_of_range)
        << "a second slider without its star";
}

} // namespace
} // namespace Talvo::PrototypeTemplate
