// The interface's component types, for content to name.
#pragma once

namespace pulley {

class ComponentRegistry;

/// Registers Canvas, CanvasGroup, RectTransform, Image, Label, Button, Slider and UiEventSystem
/// under those names. Throws std::logic_error when one of the names is already taken.
void RegisterUiComponents(ComponentRegistry& registry);

} // namespace pulley
