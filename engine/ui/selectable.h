// Selectable: the base of the controls a pointer operates (buttons, sliders).
#pragma once

#include "engine/core/component.h"
#include "engine/core/field_table_fwd.h"

namespace pulley {

class Selectable : public Behaviour {
public:
    static void Describe(FieldTable<Selectable>& fields);

    /// The control's own flag. Default true.
    bool Interactable() const { return _interactable; }
    void SetInteractable(bool interactable) { _interactable = interactable; }

    /// Takes input now: active and enabled, its own flag set, and every enabled canvas group on
    /// it and its parents interactable.
    bool IsInteractable() const;

    /// A pointer went down on it and has not been released or cancelled yet (set by the
    /// interface event system).
    bool IsPressed() const { return _pressCount > 0; }

protected:
    void OnDisable() override;

private:
    friend class UiEventSystem;

    bool _interactable = true;
    int _pressCount = 0; // pointers holding it down
};

} // namespace pulley
