// CanvasGroup: alpha, interactivity and pointer blocking for a whole subtree of UI objects.
//
// The effective values of an object combine every enabled group on it and its parents: alphas
// multiply, interactable and blocksRaycasts hold only if every group allows them. A group that
// ignores parent groups starts the combination afresh. A disabled group counts as absent.
#pragma once

#include "engine/core/component.h"
#include "engine/core/field_table_fwd.h"
#include "engine/ui/canvas_group_state.h"

namespace pulley {

class GameObject;

class CanvasGroup : public Behaviour {
public:
    static void Describe(FieldTable<CanvasGroup>& fields);

    /// Multiplies the alpha of everything below. Default 1; set values are clamped to 0..1.
    /// Throws std::invalid_argument for NaN.
    float Alpha() const { return _alpha; }
    void SetAlpha(float alpha);

    /// Whether the selectables below take input. Default true.
    bool Interactable() const { return _interactable; }
    void SetInteractable(bool interactable) { _interactable = interactable; }

    /// Whether the graphics below can be hit by the pointer. Default true.
    bool BlocksRaycasts() const { return _blocksRaycasts; }
    void SetBlocksRaycasts(bool blocks) { _blocksRaycasts = blocks; }

    /// Whether groups above this one are ignored. Default false.
    bool IgnoreParentGroups() const { return _ignoreParentGroups; }
    void SetIgnoreParentGroups(bool ignore) { _ignoreParentGroups = ignore; }

    /// `parents` combined with this group; `parents` unchanged when the group is disabled.
    CanvasGroupState Apply(CanvasGroupState parents) const;

    /// The combination of every group on the object and its parents.
    static CanvasGroupState Effective(const GameObject& object);
    /// `parents` combined with the groups on `object` itself.
    static CanvasGroupState ApplyGroupsOf(const GameObject& object, CanvasGroupState parents);

private:
    float _alpha = 1.0f;
    bool _interactable = true;
    bool _blocksRaycasts = true;
    bool _ignoreParentGroups = false;
};

} // namespace pulley
