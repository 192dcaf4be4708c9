/*
 * Describes a button's fields as those of Selectable, adding none.
 */
#include "engine/ui/button.h"

#include "engine/core/field_codec.h"

namespace pulley {

void Button::Describe(FieldTable<Button>& fields) {
    fields.Inherit<Selectable>();
}

} // namespace pulley
