/*
 * Checks that a currency label shows the amount as soon as Init is given a currency and then
 * follows each change through a subscription. The label is authored with a question mark, so a
 * test can tell whether anything was written to it. The currency can outlive the window, so the
 * subscription has to end with the display.
 */
#include "base-kit/Utils/precondition.h"
#include "engine/ui/label.h"
#include "template/progress/currency_impl.h"
#include "template/ui/currency_ui.h"
#include "tests/template/ui/template_ui_scene.h"

#include <gtest/gtest.h>

namespace Talvo::PrototypeTemplate {
namespace {

constexpr const char* kCurrency = R"({"root": {
  "name": "Currency", "components": [{"type": "Canvas"}, {"type": "RectTransform"},
    {"type": "CurrencyUI", "_rect": ".", "_text": "Amount"}],
  "children": [{"name": "Amount", "components": [{"type": "Label", "_text": "?"}]}]
}})";

class CurrencyUITest : public ::testing::Test {
protected:
    std::string Text() {
        return testing::TemplateUiScene::Get<pulley::Label>(root, "Amount").Text();
    }

    // The scene comes first because root and ui refer to objects inside it.
    testing::TemplateUiScene scene;
    pulley::GameObject& root = scene.Build("currency", kCurrency);
    CurrencyUI& ui = *root.GetComponent<CurrencyUI>();
    CurrencyImpl currency{"demo_currency"};
};

TEST_F(CurrencyUITest, ShowsTheAmountInPlainDigitsAndFollowsItsChanges) {
    // No store is needed here; the amount is kept in memory.
    currency.Init(nullptr);
    currency.SetCurrency(1250);
    ui.Init(&currency);
    EXPECT_EQ(Text(), "1250") << "no grouping separator";
    currency.GainCurrency(1);
    EXPECT_EQ(Text(), "1251") << "rewritten at once";
    currency.SetCurrency(-5);
    EXPECT_EQ(Text(), "-5");
}

TEST_F(CurrencyUITest, ANullCurrencyIsRefusedBeforeAnythingChanges) {
    EXPECT_THROW(ui.Init(nullptr), Kit::BaseKit::Utils::NullArgumentError);
    // The authored text is still there, so the null check ran before the first write.
    EXPECT_EQ(Text(), "?");
}

TEST_F(CurrencyUITest, ALabelRemovedWithItsWindowIsNoLongerCalled) {
    ui.Init(&currency);
    scene.world.Destroy(root);
    // The frame lets the removal take effect before the currency changes.
    scene.Frame();
    currency.GainCurrency(3); // would write into a freed label if still followed
    EXPECT_EQ(currency.Value(), 3);
}

} // namespace
} // namespace Talvo::PrototypeTemplate
