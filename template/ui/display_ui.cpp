/*
 * Puts text on a label, taken either as a string or as a C pointer that is checked for null first.
 */
#include "template/ui/display_ui.h"

#include "base-kit/Utils/precondition.h"
#include "engine/core/field_codec.h"
#include "engine/ui/label.h"
#include "engine/ui/rect_transform.h"

namespace Talvo::PrototypeTemplate {

using Kit::BaseKit::Utils::Precondition;

void DisplayUI::Describe(pulley::FieldTable<DisplayUI>& fields) {
    fields.Field("_rect", &DisplayUI::_rect).Field("_displayText", &DisplayUI::_displayText);
}

void DisplayUI::SetDisplay(std::string display) {
    _displayText->SetText(std::move(display));
}

void DisplayUI::SetDisplay(const char* display) {
    // Must precede the conversion, since building a std::string from null is undefined.
    Precondition::CheckNotNull(display);
    // The explicit std::string selects the other overload; passing the pointer on would call this
    // one again.
    SetDisplay(std::string(display));
}

} // namespace Talvo::PrototypeTemplate
