/*
 * Checks that a label's runs and plain text follow its source text and its rich-text switch, and
 * that its font size keeps the last usable value. The fixture builds a fresh label under a canvas
 * for each test.
 */
#include "engine/ui/label.h"
#include "tests/engine/ui/ui_scene.h"

#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>

namespace pulley {
namespace {

class LabelTest : public ::testing::Test {
protected:
    testing::UiScene scene;
    GameObject& canvas = scene.AddCanvas("Canvas");
    // Members are built in declaration order, so the scene and canvas must stay above the label
    // whose initialiser uses them.
    Label& label = [this]() -> Label& {
        GameObject& object = scene.world.CreateObject("Label", &canvas.GetTransform());
        return object.AddComponent<Label>();
    }();
};

TEST_F(LabelTest, ShowsTheCurrencyPopUpAsTextAndAnIcon) {
    label.SetText("+12 <sprite=\"SpriteDiamond\" index=0 color=#55FF55FF>");
    EXPECT_EQ(label.PlainText(), "+12 ");
    ASSERT_EQ(label.Runs().size(), 2u);
    EXPECT_EQ(label.Runs()[1].kind, RichTextRunKind::Sprite);
    EXPECT_EQ(label.Runs()[1].spriteAsset, "SpriteDiamond");
}

TEST_F(LabelTest, RunsFollowTheText) {
    label.SetText("<color=#FF0000>1</color>");
    ASSERT_EQ(label.Runs().size(), 1u);
    label.SetText("1250");
    EXPECT_EQ(label.Runs(), std::vector<RichTextRun>{RichTextRun::Text("1250")});
    EXPECT_EQ(label.PlainText(), "1250");
}

TEST_F(LabelTest, WithoutRichTextTheMarkupIsLiteral) {
    label.SetText("<color=#FF0000>red</color>");
    // The switch is flipped after the text was set, so the runs have to be rebuilt from the stored
    // markup; text already stripped to "red" could not give the tags back.
    label.SetRichText(false);
    EXPECT_EQ(label.PlainText(), "<color=#FF0000>red</color>");
    label.SetRichText(true);
    EXPECT_EQ(label.PlainText(), "red");
}

TEST_F(LabelTest, FontSizeMustBePositive) {
    EXPECT_EQ(label.FontSize(), 36.0f);
    label.SetFontSize(72.0f);
    EXPECT_EQ(label.FontSize(), 72.0f);
    EXPECT_THROW(label.SetFontSize(0.0f), std::invalid_argument);
    EXPECT_THROW(label.SetFontSize(NAN), std::invalid_argument);
    // Both rejected sizes must leave the earlier 72 in place.
    EXPECT_EQ(label.FontSize(), 72.0f);
}

} // namespace
} // namespace pulley
