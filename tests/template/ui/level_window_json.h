// A level window as content authors write it, for the tests of the window, its progress display
// and its bar.
//
// The bar's star marks are sliders authored with a maximum of 10; each star is the handle of its
// slider. The stars' pop curves are straight lines, so the hand-computed values are easy: the
// scale is 0.5 + t and the rotation 90 t degrees at normalised time t.
#pragma once

namespace Talvo::PrototypeTemplate::testing {

// Gives the window tests one shared interface tree as raw JSON text, compiled by the scene's Build
// and then inspected through object paths. References such as "Progress/Bar/Fill" are written from
// the root object and "." means the root itself, while the tests look the same objects up by name,
// so renaming an object means changing the references and the lookups together. The star sliders
// and the stars are two parallel lists: entry 0 of each belongs to Mark1, and so on.
inline constexpr const char* kLevelWindowJson = R"({"root": {
  "name": "LevelWindow",
  "components": [
    {"type": "Canvas"}, {"type": "CanvasGroup"},
    {"type": "LevelWindow", "_canvas": ".", "_canvasGroup": ".", "_imagesToFade": [],
     "_levelProgressUI": "Progress"}],
  "children": [
    {"name": "Progress",
     "components": [
       {"type": "RectTransform", "_anchorMin": [0.5, 1], "_anchorMax": [0.5, 1],
        "_pivot": [0.5, 1], "_sizeDelta": [900, 200]},
       {"type": "LevelProgressUI", "_rect": "Progress", "_currentLevelText": "Progress/Current",
        "_nextLevelText": "Progress/Next", "_progressBar": "Progress/Bar"}],
     "children": [
       {"name": "Current", "components": [
         {"type": "RectTransform", "_anchorMin": [0, 0.5], "_anchorMax": [0, 0.5]},
         {"type": "Label", "_text": "?"},
         {"type": "DisplayUI", "_rect": "Progress/Current", "_displayText": "Progress/Current"}]},
       {"name": "Next", "components": [
         {"type": "RectTransform", "_anchorMin": [1, 0.5], "_anchorMax": [1, 0.5]},
         {"type": "Label", "_text": "?"},
         {"type": "DisplayUI", "_rect": "Progress/Next", "_displayText": "Progress/Next"}]},
       {"name": "Bar",
        "components": [
          {"type": "RectTransform", "_sizeDelta": [600, 50]},
          {"type": "ProgressBarUI", "_rect": "Progress/Bar",
           "_progressionImage": "Progress/Bar/Fill",
           "_transparentImageFill": "Progress/Bar/FillShade",
           "_transparentImageEmpty": "Progress/Bar/EmptyShade",
           "_progressionText": "Progress/Bar/Percent",
           "_starSliders": ["Progress/Bar/Mark1", "Progress/Bar/Mark2", "Progress/Bar/Mark3"],
           "_stars": ["Progress/Bar/Mark1/Star", "Progress/Bar/Mark2/Star",
                      "Progress/Bar/Mark3/Star"],
           "_starDisabled": "#40404080", "_starEnable": "#FFD000FF",
           "_starSizeCurve": [[0, 0.5, 1, 1], [1, 1.5, 1, 1]],
           "_starRotationCurve": [[0, 0, 90, 90], [1, 90, 90, 90]]}],
        "children": [
          {"name": "Fill", "components": [
            {"type": "Image", "_type": "Filled", "_fillAmount": 0.7}]},
          {"name": "FillShade", "components": [
            {"type": "Image", "_type": "Filled", "_color": "#FFFFFF40", "_fillAmount": 0.7}]},
          {"name": "EmptyShade", "components": [
            {"type": "Image", "_type": "Filled", "_fillOrigin": 1, "_color": "#00000040"}]},
          {"name": "Percent", "components": [{"type": "Label", "_text": "?"}]},
          {"name": "Mark1", "components": [
            {"type": "Slider", "_maxValue": 10, "_handleRect": "Progress/Bar/Mark1/Star"}],
           "children": [{"name": "Star", "components": [
             {"type": "RectTransform", "_sizeDelta": [60, 60]}, {"type": "Image"}]}]},
          {"name": "Mark2", "components": [
            {"type": "Slider", "_maxValue": 10, "_handleRect": "Progress/Bar/Mark2/Star"}],
           "children": [{"name": "Star", "components": [
             {"type": "RectTransform", "_sizeDelta": [60, 60]}, {"type": "Image"}]}]},
          {"name": "Mark3", "components": [
            {"type": "Slider", "_maxValue": 10, "_handleRect": "Progress/Bar/Mark3/Star"}],
           "children": [{"name": "Star", "components": [
             {"type": "RectTransform", "_sizeDelta": [60, 60]}, {"type": "Image"}]}]}]}]}]
}})";

} // namespace Talvo::PrototypeTemplate::testing
