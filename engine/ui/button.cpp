/*
 * Gives the button the fields of Selectable and adds none.
 */
#include "engine/ui/button.h"

namespace pulley {

void Button::Describe(FieldTable<Button>& fields) {
    fields.Inherit<Selectable>();
}

} // namespace pulley
