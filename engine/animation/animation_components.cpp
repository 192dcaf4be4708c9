/*
 * Lets content create Animator components by registering the type under "Animator".
 */
#include "engine/animation/animation_components.h"

#include "engine/animation/animator.h"

namespace pulley {

void RegisterAnimationComponents(ComponentRegistry& registry) {
    registry.Register<Animator>("Animator");
}

} // namespace pulley
