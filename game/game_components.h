// The lift game's component types, for content to name.
#pragma once

namespace pulley {
class ComponentRegistry;
}

/// Registers LevelManager, LiftManager, CharacterLauncher, Character, ScreenAnchor and RopeView
/// under those names. Throws std::logic_error when a name is already taken.
void RegisterGameComponents(pulley::ComponentRegistry& registry);
