// The interface components of the prototype template, for content to name.
#pragma once

namespace pulley {
class ComponentRegistry;
}

namespace Talvo::PrototypeTemplate {

/// Registers WinWindow, LoseWindow, LevelWindow, CurrencyWindow, TutoWindow, ButtonUI, CurrencyUI,
/// DisplayUI, LevelProgressUI, ProgressBarUI, TutoJoystickUI, TutoSwerveUI and TutoTrailUI under
/// those names. Throws std::logic_error when a name is already taken.
void RegisterTemplateUiComponents(pulley::ComponentRegistry& registry);

} // namespace Talvo::PrototypeTemplate
