/*
 * Checks that the interface components can be created by name and filled in from authored JSON.
 * Registration puts the types into a registry, a content library uses that registry to compile
 * JSON into a template, and instantiating the template builds live objects in a world. The tests
 * follow that route in order: the registry alone, then a whole window with its slider, label and
 * button, then a template that must fail while compiling. The window test also covers links
 * between objects, since its slider drives two of its own children.
 */
#include "engine/core/component_registry.h"
#include "engine/core/content_error.h"
#include "engine/core/content_library.h"
#include "engine/core/template.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/label.h"
#include "engine/ui/slider.h"
#include "engine/ui/ui_components.h"
#include "tests/engine/ui/ui_scene.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <typeindex>

namespace pulley {
namespace {

TEST(UiComponents, RegistersEveryInterfaceType) {
    ComponentRegistry registry;
    RegisterUiComponents(registry);
    for (const char* name : {"Canvas", "CanvasGroup", "RectTransform", "Image", "Label", "Button",
                             "Slider", "UiEventSystem"}) {
        // Names the missing type in the failure message, as the same check runs for each name in
        // the list.
        SCOPED_TRACE(name);
        EXPECT_NE(registry.Find(name), nullptr);
    }
    // Finding a name is not enough; the entry must also describe the right C++ type.
    EXPECT_EQ(registry.Find("Image")->type, std::type_index(typeid(Image)));
    // The factory hands over ownership of a component that belongs to no object, so the unique_ptr
    // frees it when the test ends. The cast checks its real type behind the base pointer.
    const std::unique_ptr<Component> slider = registry.Find("Slider")->create();
    EXPECT_NE(dynamic_cast<Slider*>(slider.get()), nullptr);
    // Registering twice into one registry is an error and not a silent overwrite, so callers have
    // to do it once per registry.
    EXPECT_THROW(RegisterUiComponents(registry), std::logic_error) << "names are taken";
}

// A small level window as content authors write it.
constexpr const char* kLevelWindow = R"({
  "root": {
    "name": "LevelWindow",
    "components": [
      {"type": "Canvas", "_sortOrder": 2, "_matchWidthOrHeight": 0.5},
      {"type": "CanvasGroup", "_alpha": 0.5, "_blocksRaycasts": false}
    ],
    "children": [
      {"name": "Track",
       "components": [
         {"type": "RectTransform", "_anchorMin": [0, 1], "_anchorMax": [1, 1], "_pivot": [0.5, 1],
          "_anchoredPosition": [0, -40], "_sizeDelta": [-80, 40]},
         {"type": "Slider", "_maxValue": 10, "_value": 28, "_wholeNumbers": true,
          "_fillRect": "Track/Fill", "_handleRect": "Track/Star"}
       ],
       "children": [
         {"name": "Fill", "components": [
           {"type": "RectTransform"},
           {"type": "Image", "_sprite": "BarFill", "_type": "Filled", "_fillMethod": "Horizontal",
            "_fillAmount": 1.5, "_color": "#55FF55FF", "_raycastTarget": false}]},
         {"name": "Star", "components": [
           {"type": "RectTransform", "_sizeDelta": [60, 60]},
           {"type": "Image", "_sprite": "Star"}]}
       ]},
      {"name": "Percent", "components": [
        {"type": "Label", "_text": "<color=#FFFFFF>43%</color>", "_fontSize": 48,
         "_alignment": "Center"}]},
      {"name": "Retry", "components": [
        {"type": "Image"}, {"type": "Button", "_interactable": false}]}
    ]
  }
})";

// Some authored values are out of range on purpose: the slider asks for 28 with a maximum of 10,
// and the fill amount is 1.5. The slider's links read "Track/Fill" and "Track/Star" although the
// slider itself sits on Track, so the paths start at the template's root and leave out the root's
// own name.
TEST(UiComponents, LoadAsAuthoredContent) {
    ComponentRegistry registry;
    RegisterUiComponents(registry);
    ContentLibrary library(registry);
    // The order is fixed by what each step needs: types are registered, the source is added,
    // CompileAll turns it into a template, and only then can Get return it for Instantiate. The
    // file name is only a label here, as the text comes from the string.
    library.AddSource(Template::Kind::Object, "level_window", "level_window.json", kLevelWindow);
    library.CompileAll();

    testing::UiScene scene;
    GameObject& window = Instantiate(scene.world, library.Get("level_window"));
    const Canvas& canvas = *window.GetComponent<Canvas>();
    EXPECT_EQ(canvas.SortOrder(), 2);
    // The value 0.5 has an exact binary form, so a plain equality check is enough for it and for
    // the alpha below.
    EXPECT_EQ(canvas.MatchWidthOrHeight(), 0.5f);
    EXPECT_EQ(window.GetComponent<CanvasGroup>()->Alpha(), 0.5f);
    EXPECT_FALSE(window.GetComponent<CanvasGroup>()->BlocksRaycasts());

    // Find takes a path from the transform it is called on, so the window finds Track, and Track
    // in turn finds its own children.
    Transform& track = *window.GetTransform().Find("Track");
    const Slider& slider = *track.GetGameObject().GetComponent<Slider>();
    EXPECT_EQ(slider.Value(), 10.0f) << "the authored 28 settles into 0..10";
    const Image& fill = *track.Find("Fill")->GetGameObject().GetComponent<Image>();
    EXPECT_EQ(fill.Type(), ImageType::Filled);
    EXPECT_EQ(fill.Sprite(), "BarFill");
    EXPECT_EQ(fill.FillAmount(), 1.0f) << "the slider shows 10 of 10";
    // The authored hex 55 is 85, which gives 85 / 255 for red and blue, with green and alpha full.
    EXPECT_EQ(fill.GetColor(), Color(85.0f / 255.0f, 1.0f, 85.0f / 255.0f, 1.0f));
    EXPECT_FALSE(fill.RaycastTarget());
    // The star's content gives only a size, so these anchors were written by the slider when it
    // applied its value: x is 10 / 10 = 1, and y starts at the track's bottom.
    const RectTransform& star = *track.Find("Star")->GetGameObject().GetComponent<RectTransform>();
    EXPECT_EQ(star.AnchorMin(), Vector2(1.0f, 0.0f)) << "the handle sits at the full value";
    // The track spans the top of the canvas: 1080 - 80 wide, 40 high, 40 below the top edge.
    EXPECT_EQ(track.GetGameObject().GetComponent<RectTransform>()->ScreenRect({1080, 1920}),
              (UiRect{{40.0f, 1840.0f}, {1000.0f, 40.0f}}));

    const Label& percent =
        *window.GetTransform().Find("Percent")->GetGameObject().GetComponent<Label>();
    // The white colour tag is parsed while loading, so only the visible text is left.
    EXPECT_EQ(percent.PlainText(), "43%");
    EXPECT_EQ(percent.Alignment(), LabelAlignment::Center);
    EXPECT_EQ(percent.FontSize(), 48.0f);
    EXPECT_FALSE(window.GetTransform()
                     .Find("Retry")
                     ->GetGameObject()
                     .GetComponent<Button>()
                     ->Interactable());
}

TEST(UiComponents, BadContentNamesTheField) {
    ComponentRegistry registry;
    RegisterUiComponents(registry);
    ContentLibrary library(registry);
    // The label and field names are well formed and only the value "Tiled" is not accepted, so the
    // error has to come from reading that one field.
    library.AddSource(Template::Kind::Object, "broken", "broken.json", R"({
      "root": {"name": "Broken", "components": [{"type": "Image", "_type": "Tiled"}]}})");
    // The exception is caught by hand because its text has to be examined, which EXPECT_THROW does
    // not offer.
    try {
        library.CompileAll();
        // Reached only if compiling raised nothing. FAIL records the failure and returns from the
        // test, so the handler below does not run for it.
        FAIL() << "expected a ContentError";
    } catch (const ContentError& error) {
        const std::string message = error.what();
        // The message has to carry both the field and the rejected value, so a content author can
        // find the mistake without a debugger.
        EXPECT_NE(message.find("_type"), std::string::npos) << message;
        EXPECT_NE(message.find("Tiled"), std::string::npos) << message;
    }
}

} // namespace
} // namespace pulley
