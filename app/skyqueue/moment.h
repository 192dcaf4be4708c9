// The moments of play a screenshot can be asked for (see moment_watcher.h for what each is).
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace skyqueue {

enum class Moment { Launch, Leave, Fall, Win, Lose };

/// "launch", "leave", "fall", "win" or "lose"; nullopt for anything else.
std::optional<Moment> ParseMoment(std::string_view name);
std::string_view MomentName(Moment moment);
/// Every name, in that order, as "launch, leave, fall, win, lose".
std::string MomentNames();
/// An end window's moment (win, lose): the player must not tap the window before the shot.
bool IsEndWindow(Moment moment);

} // namespace skyqueue
