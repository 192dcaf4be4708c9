/*
 * Binds the game's component classes to the names that content uses to ask for them.
 */
#include "game/game_components.h"

#include "engine/core/component_registry.h"
#include "game/character.h"
#include "game/character_launcher.h"
#include "game/level_manager.h"
#include "game/lift_load_label.h"
#include "game/lift_manager.h"
#include "game/rope_view.h"
#include "game/screen_anchor.h"
#include "game/world_anchor.h"

void RegisterGameComponents(pulley::ComponentRegistry& registry) {
    // The strings are separate from the class names: renaming a class must leave its string alone,
    // or content naming it no longer finds the type.
    registry.Register<LevelManager>("LevelManager");
    registry.Register<LiftManager>("LiftManager");
    registry.Register<CharacterLauncher>("CharacterLauncher");
    registry.Register<Character>("Character");
    registry.Register<ScreenAnchor>("ScreenAnchor");
    registry.Register<RopeView>("RopeView");
    registry.Register<LiftLoadLabel>("LiftLoadLabel");
    registry.Register<WorldAnchor>("WorldAnchor");
}
