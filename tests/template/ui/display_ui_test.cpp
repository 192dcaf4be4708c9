/*
 * Checks that DisplayUI passes the text it is given to its label, and that it refuses a null text
 * without touching what is shown.
 */
#include "base-kit/Utils/precondition.h"
#include "engine/ui/label.h"
#include "template/ui/display_ui.h"
#include "tests/template/ui/template_ui_scene.h"

#include <gtest/gtest.h>

namespace Talvo::PrototypeTemplate {
namespace {

// The label sits on the same object, which the path "." refers to. The rect is null, and
// SetDisplay has to work without it.
constexpr const char* kDisplay = R"({"root": {
  "name": "Level", "components": [
    {"type": "Canvas"}, {"type": "Label", "_text": "1"},
    {"type": "DisplayUI", "_rect": null, "_displayText": "."}]
}})";

TEST(DisplayUI, ShowsTheTextItIsGiven) {
    testing::TemplateUiScene scene;
    pulley::GameObject& root = scene.Build("display", kDisplay);
    root.GetComponent<DisplayUI>()->SetDisplay(std::string("12"));
    EXPECT_EQ(root.GetComponent<pulley::Label>()->Text(), "12");
    // Tries a literal as well as the std::string above, since a caller may pass either form.
    root.GetComponent<DisplayUI>()->SetDisplay("13");
    EXPECT_EQ(root.GetComponent<pulley::Label>()->Text(), "13");
}

TEST(DisplayUI, RefusesANullText) {
    testing::TemplateUiScene scene;
    pulley::GameObject& root = scene.Build("display", kDisplay);
    const char* none = nullptr;
    EXPECT_THROW(root.GetComponent<DisplayUI>()->SetDisplay(none),
                 Kit::BaseKit::Utils::NullArgumentError);
    // The authored "1" remains, so the check comes before the write.
    EXPECT_EQ(root.GetComponent<pulley::Label>()->Text(), "1");
}

} // namespace
} // namespace Talvo::PrototypeTemplate
