// The component types of the animation module that content may name.
#pragma once

namespace pulley {

class ComponentRegistry;

/// Registers "Animator" (animator.h). Worlds that build animators also need an AnimationServer.
void RegisterAnimationComponents(ComponentRegistry& registry);

} // namespace pulley
