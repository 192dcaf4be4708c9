/*
 * Decides whether a control takes input and forgets held presses on disable.
 */
#include "engine/ui/selectable.h"

#include "engine/core/field_codec.h"
#include "engine/ui/canvas_group.h"

namespace pulley {

void Selectable::Describe(FieldTable<Selectable>& fields) {
    fields.Field("_interactable", &Selectable::_interactable);
}

bool Selectable::IsInteractable() const {
    return _interactable && IsActiveAndEnabled() &&
           CanvasGroup::Effective(GetGameObject()).interactable;
}

void Selectable::OnDisable() {
    // Without this, a control disabled mid-press would still report IsPressed().
    _pressCount = 0;
}

} // namespace pulley
