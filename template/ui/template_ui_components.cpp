/*
 * Ties each interface component class to the string by which content names it. The strings are
 * separate from the class names, so renaming a class does not change what content has to say,
 * while changing a string breaks content that uses it.
 */
#include "template/ui/template_ui_components.h"

#include "engine/core/component_registry.h"
#include "template/ui/button_ui.h"
#include "template/ui/currency_ui.h"
#include "template/ui/currency_window.h"
#include "template/ui/display_ui.h"
#include "template/ui/level_progress_ui.h"
#include "template/ui/level_window.h"
#include "template/ui/lose_result_ui.h"
#include "template/ui/lose_window.h"
#include "template/ui/progress_bar_ui.h"
#include "template/ui/tuto_joystick_ui.h"
#include "template/ui/tuto_swerve_ui.h"
#include "template/ui/tuto_trail_ui.h"
#include "template/ui/tuto_window.h"
#include "template/ui/win_result_ui.h"
#include "template/ui/win_window.h"

namespace Talvo::PrototypeTemplate {

// Call once per registry: a second call meets the taken "WinWindow" and throws. Nothing here
// undoes earlier registrations when a later name throws.
void RegisterTemplateUiComponents(pulley::ComponentRegistry& registry) {
    registry.Register<WinWindow>("WinWindow");
    registry.Register<LoseWindow>("LoseWindow");
    registry.Register<LevelWindow>("LevelWindow");
    registry.Register<CurrencyWindow>("CurrencyWindow");
    registry.Register<TutoWindow>("TutoWindow");
    registry.Register<ButtonUI>("ButtonUI");
    registry.Register<CurrencyUI>("CurrencyUI");
    registry.Register<DisplayUI>("DisplayUI");
    registry.Register<LevelProgressUI>("LevelProgressUI");
    registry.Register<ProgressBarUI>("ProgressBarUI");
    registry.Register<TutoJoystickUI>("TutoJoystickUI");
    registry.Register<TutoSwerveUI>("TutoSwerveUI");
    registry.Register<TutoTrailUI>("TutoTrailUI");
    // The result panels are registered in their own right because a window reaches its panel
    // through an authored reference, as LoseWindow does with _result.
    registry.Register<WinResultUI>("WinResultUI");
    registry.Register<LoseResultUI>("LoseResultUI");
}

} // namespace Talvo::PrototypeTemplate
