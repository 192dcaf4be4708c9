// Button: a control that notifies its listeners when it is pressed.
//
// A press is a pointer (mouse button 0 or one finger) going down over the button and coming up
// over it again, with the button interactable at both moments. "Over" means the button's object,
// or one of its children, owns the top-most graphic the pointer hits; something drawn above it
// takes the press instead. The interface event system (ui_event_system.h) delivers presses; with
// none in the scene, buttons never fire.
#pragma once

#include "engine/core/field_table_fwd.h"
#include "engine/core/notification.h"
#include "engine/ui/selectable.h"

namespace pulley {

class Button : public Selectable {
public:
    static void Describe(FieldTable<Button>& fields);

    /// Raised once per press, in subscription order. A listener's exception is logged; the other
    /// pointers of the frame are still processed.
    Notification<> OnClick;
};

} // namespace pulley
