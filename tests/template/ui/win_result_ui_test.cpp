/*
 * Checks the win result, which lights the earned stars one after another while the amount counts
 * up from 0. Show resets both and starts the timing, and frames then carry it forward. The tests
 * sample the stars, their scale and the amount text after each frame and compare them with the
 * authored intervals.
 */
#include "engine/core/transform.h"
#include "engine/ui/image.h"
#include "engine/ui/label.h"
#include "template/ui/win_result_ui.h"
#include "tests/template/ui/template_ui_scene.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace Talvo::PrototypeTemplate {
namespace {

// Three lit stars over their slots and the amount, as the win window's panel holds them. Frames
// are 0.125 s: a star every 4 frames, the count from 0.375 s to 1.375 s.
constexpr const char* kResult = R"({"root": {
  "name": "Result",
  "components": [
    {"type": "Canvas"},
    {"type": "WinResultUI", "_stars": ["Star1", "Star2", "Star3"], "_amountText": "Amount",
     "_amountSuffix": " D", "_starIntervalSeconds": 0.5, "_starPopSeconds": 0.25,
     "_countDelaySeconds": 0.375, "_countSeconds": 1.0}],
  "children": [
    {"name": "Star1", "components": [{"type": "Image", "_sprite": "Star"}]},
    {"name": "Star2", "components": [{"type": "Image", "_sprite": "Star"}]},
    {"name": "Star3", "components": [{"type": "Image", "_sprite": "Star"}]},
    {"name": "Amount", "components": [{"type": "Label", "_text": "?"}]}]
}})";

class WinResultUITest : public ::testing::Test {
protected:
    // A star counts as lit once its displayed colour has any alpha, whatever its scale, so it
    // counts from the start of its pop.
    int LitStars() {
        int lit = 0;
        for (const char* name : {"Star1", "Star2", "Star3"}) {
            const auto& star = testing::TemplateUiScene::Get<pulley::Image>(root, name);
            lit += star.DisplayedColor().a > 0.0f ? 1 : 0;
        }
        return lit;
    }
    std::string Amount() {
        return testing::TemplateUiScene::Get<pulley::Label>(root, "Amount").Text();
    }

    testing::TemplateUiScene scene;
    pulley::GameObject& root = scene.Build("result", kResult);
    WinResultUI& result = *root.GetComponent<WinResultUI>();
};

TEST_F(WinResultUITest, TheEarnedStarsFillOneByOneInTheRhythmOfTheStarEffects) {
    result.Show(3, 24);
    // No frame has run since Show, so the first star and the "+0 D" text must be set by Show
    // itself.
    EXPECT_EQ(LitStars(), 1) << "the first star at once";
    EXPECT_EQ(Amount(), "+0 D");
    std::vector<int> lit;
    for (int frame = 1; frame <= 12; ++frame) {
        scene.Frame();
        lit.push_back(LitStars());
    }
    // 0.5 s = 4 frames apart: the second at frame 4, the third at frame 8.
    EXPECT_EQ(lit, (std::vector<int>{1, 1, 1, 2, 2, 2, 2, 3, 3, 3, 3, 3}));
}

TEST_F(WinResultUITest, UnearnedStarsStayUnlitAndAStarPopsToItsFullSize) {
    result.Show(2, 5);
    pulley::Transform& second = testing::TemplateUiScene::Find(root, "Star2").GetTransform();
    std::vector<float> scales;
    for (int frame = 1; frame <= 16; ++frame) {
        scene.Frame();
        scales.push_back(second.LocalScale().x);
    }
    EXPECT_EQ(LitStars(), 2) << "two earned, the third slot stays empty";
    // Index 2 is the third frame, 0.375 s. The second star lights at 0.5 s and its pop takes 0.25
    // s, so it has settled by 0.75 s, well within the 16 frames.
    EXPECT_EQ(scales[2], 0.0f) << "not yet lit at 0.375 s";
    EXPECT_GT(*std::max_element(scales.begin(), scales.end()), 1.0f) << "it overshoots";
    EXPECT_EQ(scales.back(), 1.0f) << "and settles at its size";
    // By now 2 s have passed, beyond the last pop and the end of the count at 1.375 s.
    EXPECT_TRUE(result.Finished());
}

TEST_F(WinResultUITest, TheDiamondsCountUpInWholeStepsAndEndOnTheAmount) {
    result.Show(1, 7);
    // The list starts with the text before the first frame and grows only when the text changes,
    // so each entry differs from its neighbour.
    std::vector<std::string> shown{Amount()};
    for (int frame = 1; frame <= 14; ++frame) {
        scene.Frame();
        if (shown.back() != Amount()) {
            shown.push_back(Amount());
        }
    }
    ASSERT_GE(shown.size(), 4u) << "it counts, not jumps";
    EXPECT_EQ(shown.front(), "+0 D");
    EXPECT_EQ(shown.back(), "+7 D");
    for (std::size_t i = 1; i < shown.size(); ++i) {
        // substr(1) drops the plus sign, and stoi stops at the space before the suffix.
        EXPECT_LT(std::stoi(shown[i - 1].substr(1)), std::stoi(shown[i].substr(1)))
            << "never down: " << shown[i - 1] << " then " << shown[i];
    }
    EXPECT_EQ(result.CountAt(0.375, 7), 0);
    // Halfway through the count, half of 7 is 3.5 and shows as 3: the fraction is dropped. The
    // amount is reached at 1.375 s and held from then on.
    EXPECT_EQ(result.CountAt(0.875, 7), 3);
    EXPECT_EQ(result.CountAt(1.375, 7), 7);
    EXPECT_EQ(result.CountAt(100.0, 7), 7);
}

TEST_F(WinResultUITest, AnotherShowStartsOverFromNothing) {
    result.Show(3, 30);
    // 20 frames are 2.5 s, enough for all three stars and the whole count, so the next Show starts
    // from a finished result.
    scene.Frames(20);
    ASSERT_EQ(LitStars(), 3);
    result.Show(1, 4);
    // Before any frame runs, Show must have put out the two stars that are no longer earned and
    // set the amount back to 0.
    EXPECT_EQ(LitStars(), 1);
    EXPECT_EQ(Amount(), "+0 D");
    scene.Frames(20);
    EXPECT_EQ(LitStars(), 1);
    EXPECT_EQ(Amount(), "+4 D");
}

} // namespace
} // namespace Talvo::PrototypeTemplate
