/*
 * Folds the canvas groups along a parent chain into one CanvasGroupState. Effective walks the
 * chain, ApplyGroupsOf handles the groups on one object, and Apply combines a single group with
 * the state so far. Nothing is cached, so each call sees the current settings.
 */
#include "engine/ui/canvas_group.h"

#include "engine/core/field_codec.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/core/transform.h"

#include <cmath>
#include <stdexcept>
#include <vector>

namespace pulley {

void CanvasGroup::Describe(FieldTable<CanvasGroup>& fields) {
    fields.Field("_alpha", &CanvasGroup::_alpha)
        .Field("_interactable", &CanvasGroup::_interactable)
        .Field("_blocksRaycasts", &CanvasGroup::_blocksRaycasts)
        .Field("_ignoreParentGroups", &CanvasGroup::_ignoreParentGroups);
}

void CanvasGroup::SetAlpha(float alpha) {
    if (std::isnan(alpha)) {
        throw std::invalid_argument("CanvasGroup alpha must not be NaN");
    }
    _alpha = Clamp01(alpha);
}

CanvasGroupState CanvasGroup::Apply(CanvasGroupState parents) const {
    if (!IsEnabled()) {
        return parents;
    }
    // Under a parent alpha of 0.5, a group alpha of 0.8 gives 0.4, or 0.8 when parents are
    // ignored.
    const CanvasGroupState base = _ignoreParentGroups ? CanvasGroupState{} : parents;
    return {base.alpha * Clamp01(_alpha), base.interactable && _interactable,
            base.blocksRaycasts && _blocksRaycasts};
}

CanvasGroupState CanvasGroup::ApplyGroupsOf(const GameObject& object, CanvasGroupState parents) {
    for (const CanvasGroup* group : object.GetComponents<CanvasGroup>()) {
        parents = group->Apply(parents);
    }
    return parents;
}

CanvasGroupState CanvasGroup::Effective(const GameObject& object) {
    std::vector<const GameObject*> chain;
    for (const Transform* t = &object.GetTransform(); t != nullptr; t = t->Parent()) {
        chain.push_back(&t->GetGameObject());
    }
    CanvasGroupState state;
    // Runs from the root down, because a group that ignores its parents must discard only what was
    // combined before it.
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        state = ApplyGroupsOf(**it, state);
    }
    return state;
}

} // namespace pulley
