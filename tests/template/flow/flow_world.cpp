/*
 * Loads game content into a test world, turns taps into timed pointer events, and writes the JSON
 * for test scenes and levels. Taps are only queued in the world's script; the input pump installed
 * by the constructor feeds them as the unscaled clock advances, so a test must step frames to see
 * them. The JSON builders only return text, which the caller adds to the library under an id
 * before building.
 */
#include "tests/template/flow/flow_world.h"

#include "engine/core/file_system.h"
#include "tests/template/ui/authored_content.h"

#include <fmt/format.h>

namespace Talvo::PrototypeTemplate::testing {

void FlowWorld::AddContent(const std::string& folder) {
    AddContentFolder(library, folder);
}

void FlowWorld::AddMaterials(const std::string& name) {
    world.GetServer<pulley::RenderServer>().Materials().LoadFile(
        pulley::DefaultFileSystem(), SourceContentFolder() / "materials" / (name + ".json"));
}

// With frames of 0.125 s the press is due at now and the release at now + 0.1875, so the frame at
// now + 0.125 gets the press and the one at now + 0.25 the release. Step at least two frames for a
// whole tap.
void FlowWorld::Tap(pulley::Vector2 screenPixels) {
    const double now = world.GetClock().UnscaledTimeAsDouble();
    script.At(now).PointerDown(screenPixels);
    // Half a frame later: the release is fed the frame after the press.
    script.At(now + frameSeconds * 1.5).PointerUp(screenPixels);
}

void FlowWorld::TapRect(const pulley::RectTransform& rect) {
    const pulley::Vector2 screen(static_cast<float>(input().ScreenWidth()),
                                 static_cast<float>(input().ScreenHeight()));
    // The centre is worked out once, from the layout at this moment; a rectangle that moves
    // afterwards is not followed.
    const pulley::UiRect area = rect.ScreenRect(screen);
    Tap(area.Center());
}

std::string FlowSceneJson(const FlowSceneSpec& setup) {
    std::string levels;
    for (const std::string& id : setup.levels) {
        levels += (levels.empty() ? "" : ", ") + ("\"" + id + "\"");
    }
    // The comma is part of the text, so leaving the component out leaves no stray comma in the
    // list.
    const std::string flow = setup.withFlowManager ? R"({"type": "DemoFlowManager"},)" : "";
    // Doubled braces are literal ones. {0} and {1} switch together: the graph refers to "Managers"
    // for its flow manager only when that component is present, and to null otherwise.
    return fmt::format(R"({{"objects": [
  {{"name": "Graphs", "components": [
    {{"type": "MarketDistributionBehaviour"}},
    {{"type": "TemplateGraph", "_marketDistributionBehaviour": "Graphs"}},
    {{"type": "DemoGraph", "_demoFlowManager": {0}, "_demoGameManager": "Managers",
     "_demoUIManager": "Interface", "_demoCameraManager": "Cameras",
     "_demoPoolManager": "Managers"}}]}},
  {{"name": "Managers", "components": [{1}
    {{"type": "DemoGameManager", "_levels": [{2}],
     "_progressBarUI": "Interface/LevelWindow/Progress/Bar"}},
    {{"type": "DemoPoolManager", "_demoCubeTemplate": "flow/demo_cube",
     "_explosionFXTemplate": "flow/explosion_fx"}}]}},
  {{"name": "Cameras", "template": "camera/cameras"}},
  {{"name": "Interface", "template": "interface/interface", "overrides": [{{"path": ".",
    "components": [{{"type": "DemoUIManager", "_currencyWindow": "Interface/CurrencyWindow",
      "_tutoWindow": "Interface/TutoWindow", "_levelWindow": "Interface/LevelWindow",
      "_winWindow": "Interface/WinWindow", "_loseWindow": "Interface/LoseWindow"}}]}}]}}
]}})",
                       setup.withFlowManager ? "\"Managers\"" : "null", flow, levels);
}

// The score limits are pasted in as they are, so they must be the text of a JSON array. The name
// is not escaped either.
std::string InertLevelJson(const std::string& name, int characterCount, int validateCount,
                           const std::string& scoreLimits) {
    return fmt::format(R"({{"root": {{"name": "{0}", "components": [
    {{"type": "LevelManager", "enabled": false, "CharacterCount": {1}, "ValidateCount": {2},
     "ScoreLimits": {3}, "LevelCamera": "LevelCamera"}}],
  "children": [{{"name": "LevelCamera", "position": [0, 7, -20], "rotation": [16, 0, 0],
    "components": [{{"type": "Camera", "_fieldOfView": 48}}]}}]}}}})",
                       name, characterCount, validateCount, scoreLimits);
}

} // namespace Talvo::PrototypeTemplate::testing
