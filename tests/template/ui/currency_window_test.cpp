/*
 * Checks a window that slides its currency label along x while it opens and closes, and reports
 * each change of status. Init fills in the amount, moves the label out to 350 and reports Closed;
 * Open brings the label to 0 and Close sends it to 300. The movement takes time, so the tests step
 * frames before they read a position.
 */
#include "base-kit/Utils/precondition.h"
#include "engine/ui/label.h"
#include "engine/ui/rect_transform.h"
#include "template/progress/currency_impl.h"
#include "template/ui/currency_window.h"
#include "tests/template/ui/template_ui_scene.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace Talvo::PrototypeTemplate {
namespace {

using ::testing::ElementsAre;
using Scene = testing::TemplateUiScene;
using WVS = WindowVisibilityStatus;

// The label is anchored by its top right corner to that of its parent, so x = 0 puts it flush with
// the right edge and a positive x pushes it outwards. It is 280 wide, so 300 and 350 both take it
// fully past the edge.
constexpr const char* kCurrencyWindow = R"({"root": {
  "name": "CurrencyWindow",
  "components": [{"type": "Canvas"}, {"type": "CanvasGroup"},
    {"type": "CurrencyWindow", "_canvas": ".", "_canvasGroup": ".", "_imagesToFade": ["Currency/Diamond"],
     "_currencyUI": "Currency"}],
  "children": [{"name": "Currency",
    "components": [
      {"type": "RectTransform", "_anchorMin": [1, 1], "_anchorMax": [1, 1], "_pivot": [1, 1],
       "_sizeDelta": [280, 100]},
      {"type": "CurrencyUI", "_rect": "Currency", "_text": "Currency/Amount"}],
    "children": [
      {"name": "Diamond", "components": [{"type": "RectTransform"}, {"type": "Image", "_sprite": "Diamond"}]},
      {"name": "Amount", "components": [{"type": "Label", "_text": "?"}]}]}]
}})";

class CurrencyWindowTest : public ::testing::Test {
protected:
    float LabelX() {
        return Scene::Get<pulley::RectTransform>(root, "Currency").AnchoredPosition().x;
    }

    Scene scene;
    pulley::GameObject& root = scene.Build("currency_window", kCurrencyWindow);
    CurrencyWindow& window = *root.GetComponent<CurrencyWindow>();
    CurrencyImpl currency{"demo_currency"};
    testing::StatusLog log;
};

TEST_F(CurrencyWindowTest, InitShowsTheAmountAndParksTheLabelAt350) {
    currency.SetCurrency(42);
    // Watches before Init, because Init itself reports the Closed status expected below.
    log.Watch(window);
    window.Init(&currency);
    EXPECT_THAT(log.statuses, ElementsAre(WVS::Closed));
    EXPECT_EQ(LabelX(), 350.0f);
    EXPECT_EQ(Scene::Get<pulley::Label>(root, "Currency/Amount").Text(), "42");
}

TEST_F(CurrencyWindowTest, OpensFrom350AndClosesTo300AlongXOnly) {
    window.Init(&currency);
    // Watches after Init, so the list starts with Opening.
    log.Watch(window);
    window.Open();
    scene.Frames(3); // 0.375 s: past the 0.35 s opening
    EXPECT_EQ(LabelX(), 0.0f);
    EXPECT_EQ(Scene::Get<pulley::RectTransform>(root, "Currency").AnchoredPosition().y, 0.0f);
    // Ignored means no second Opening in the list below and no jump back to 350.
    window.Open(); // the menu opens it again each level: ignored
    window.Close();
    // At 0.125 s a frame, these 0.25 s are enough for the closing to finish.
    scene.Frames(2);
    EXPECT_EQ(LabelX(), 300.0f);
    EXPECT_THAT(log.statuses, ElementsAre(WVS::Opening, WVS::Opened, WVS::Closing, WVS::Closed));
}

TEST_F(CurrencyWindowTest, ANullCurrencyIsRefusedBeforeAnythingElse) {
    EXPECT_THROW(window.Init(nullptr), Kit::BaseKit::Utils::NullArgumentError);
    // An untouched window reads as Opening, and its label is still at the authored 0. Had Init got
    // any further, they would be Closed and 350.
    EXPECT_EQ(window.VisibilityStatus(), WVS::Opening);
    EXPECT_EQ(LabelX(), 0.0f);
}

} // namespace
} // namespace Talvo::PrototypeTemplate
