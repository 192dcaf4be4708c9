/*
 * Checks the two texts of the lose result: the cause, picked from two authored strings, and the
 * count, made by filling an authored format. Show writes both into labels, while CountText returns
 * the filled format directly.
 */
#include "engine/ui/label.h"
#include "template/ui/lose_result_ui.h"
#include "tests/template/ui/template_ui_scene.h"

#include <gtest/gtest.h>

namespace Talvo::PrototypeTemplate {
namespace {

// The format names {delivered} twice, so a fill that stopped at the first match would leave the
// second one as text.
constexpr const char* kResult = R"({"root": {
  "name": "Result",
  "components": [
    {"type": "Canvas"},
    {"type": "LoseResultUI", "_causeText": "Cause", "_countText": "Count",
     "_overloadText": "OVERLOADED", "_shortText": "TOO FEW",
     "_countFormat": "{delivered} of {needed} {delivered}!"}],
  "children": [
    {"name": "Cause", "components": [{"type": "Label"}]},
    {"name": "Count", "components": [{"type": "Label"}]}]
}})";

class LoseResultUITest : public ::testing::Test {
protected:
    std::string Text(const char* name) {
        return testing::TemplateUiScene::Get<pulley::Label>(root, name).Text();
    }

    testing::TemplateUiScene scene;
    pulley::GameObject& root = scene.Build("result", kResult);
    LoseResultUI& result = *root.GetComponent<LoseResultUI>();
};

TEST_F(LoseResultUITest, SaysWhatEndedTheLevelAndTheDeliveredCountAgainstTheNeededOne) {
    result.Show(LoseResultUI::Cause::Overload, 7, 15);
    EXPECT_EQ(Text("Cause"), "OVERLOADED");
    EXPECT_EQ(Text("Count"), "7 of 15 7!") << "every placeholder is replaced";
    // Shown again on the same object, so both labels must be replaced and keep nothing of the
    // first result.
    result.Show(LoseResultUI::Cause::TooFewDelivered, 12, 22);
    EXPECT_EQ(Text("Cause"), "TOO FEW");
    EXPECT_EQ(Text("Count"), "12 of 22 12!");
}

TEST_F(LoseResultUITest, OnlyTheTwoPlaceholdersAreRead) {
    EXPECT_EQ(result.CountText(0, 6), "0 of 6 0!");
    // This object has no labels, so CountText must work from the format alone. Needed 9 and
    // delivered 3 stand side by side as "93", and the unclosed "{deliv" stays as written.
    pulley::GameObject& odd =
        scene.Build("odd", R"({"root": {"name": "Odd", "components": [{"type": "Canvas"},
      {"type": "LoseResultUI", "_countFormat": "{needed}{delivered} {0} {} {deliv"}]}})");
    EXPECT_EQ(odd.GetComponent<LoseResultUI>()->CountText(3, 9), "93 {0} {} {deliv")
        << "other braces are text, and a number is not read again";
}

} // namespace
} // namespace Talvo::PrototypeTemplate
