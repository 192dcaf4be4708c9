// A tutorial window as content authors write it: its camera, a swerve hint whose hand drags a
// two-layer trail, and a line of text; and the same window with no hint at all.
//
// The hint is anchored at the screen's centre with no size, so the hand's screen centre is
// (540 + anchored x, 960 + anchored y) on the 1080 x 1920 screen.
#pragma once

namespace Talvo::PrototypeTemplate::testing {

inline constexpr const char* kTutoWindowJson = R"({"root": {
  "name": "TutoWindow",
  "components": [{"type": "Canvas"}, {"type": "CanvasGroup"},
    {"type": "TutoWindow", "_canvas": ".", "_canvasGroup": ".",
     "_imagesToFade": ["Hint/Hand"], "_camera": "Camera"}],
  "children": [
    {"name": "Camera", "position": [0, 0, -10], "components": [
      {"type": "Camera", "enabled": false, "_orthographic": true, "_clearFlags": "Depth"}]},
    {"name": "Hint", "components": [
       {"type": "RectTransform", "_sizeDelta": [0, 0]},
       {"type": "TutoSwerveUI", "_rect": "Hint/Hand", "_trail": "Hint/Hand"}],
     "children": [{"name": "Hand",
       "components": [{"type": "RectTransform", "_sizeDelta": [100, 100]},
         {"type": "Image", "_sprite": "Hand"},
         {"type": "TutoTrailUI", "_outlineTrail": "Hint/Hand/Outline", "_trail": "Hint/Hand/Inner",
          "_follow": "Hint/Hand"}],
       "children": [
         {"name": "Outline", "components": [{"type": "TrailRenderer", "enabled": false, "_startWidth": 50}]},
         {"name": "Inner", "components": [{"type": "TrailRenderer", "enabled": false, "_startWidth": 30}]}]}]},
    {"name": "Text", "components": [{"type": "Label", "_text": "Hold and slide"}]}]
}})";

inline constexpr const char* kBareTutoWindowJson = R"({"root": {
  "name": "TutoWindow",
  "components": [{"type": "Canvas"}, {"type": "CanvasGroup"},
    {"type": "TutoWindow", "_canvas": ".", "_canvasGroup": ".", "_imagesToFade": [],
     "_camera": "Camera"}],
  "children": [
    {"name": "Camera", "position": [0, 0, -10], "components": [
      {"type": "Camera", "enabled": false, "_orthographic": true}]}]
}})";

} // namespace Talvo::PrototypeTemplate::testing
