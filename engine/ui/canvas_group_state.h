// The combined effect of the canvas groups above a UI object. A plain value, so that the UI
// server keeps it per canvas without the component.
#pragma once

namespace pulley {

/// What the canvas groups above an object allow it.
struct CanvasGroupState {
    float alpha = 1.0f;
    bool interactable = true;
    bool blocksRaycasts = true;

    bool operator==(const CanvasGroupState&) const = default;
};

} // namespace pulley
