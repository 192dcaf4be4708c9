/*
 * Makes Animator available to content through the component registry, under the name "Animator".
 */
#include "engine/animation/animation_components.h"

#include "engine/animation/animator.h"
#include "engine/core/component_registry.h"

namespace pulley {

void RegisterAnimationComponents(ComponentRegistry& registry) {
    registry.Register<Animator>("Animator");
}

} // namespace pulley
