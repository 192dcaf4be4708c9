// The animation the win and lose windows share: a panel that drops in from above while its
// button pops up, and goes back up while the button shrinks away.
#pragma once

#include <functional>

namespace pulley {
class RectTransform;
class TweenId;
class TweenServer;
} // namespace pulley

namespace Talvo::PrototypeTemplate {
class ButtonUI;
}

namespace Talvo::PrototypeTemplate::detail {

/// Where the panel waits while the window is closed, in canvas units above its shown place.
inline constexpr float kEndPanelParkedY = 700.0f;
inline constexpr float kEndWindowOpenSeconds = 0.35f;
inline constexpr float kEndWindowCloseSeconds = 0.2f;

/// The state after Init: panel at y = 700, button at scale 0.
void ParkEndWindow(pulley::RectTransform& panel, ButtonUI& button);
/// Panel y to 0 and button scale to 1 (OutBack) in 0.35 s; `done` runs when the button's tween
/// completes. Both tweens carry `id`.
void OpenEndWindow(pulley::TweenServer& tweens, const pulley::TweenId& id,
                   pulley::RectTransform& panel, ButtonUI& button, std::function<void()> done);
/// Panel y to 700 and button scale to 0 in 0.2 s (default ease); `done` runs when the button's
/// tween completes.
void CloseEndWindow(pulley::TweenServer& tweens, const pulley::TweenId& id,
                    pulley::RectTransform& panel, ButtonUI& button, std::function<void()> done);

} // namespace Talvo::PrototypeTemplate::detail
