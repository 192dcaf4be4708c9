#include "template/ui/button_ui.h"

#include "base-kit/Utils/precondition.h"
#include "engine/core/field_codec.h"
#include "engine/ui/button.h"
#include "engine/ui/rect_transform.h"

namespace Talvo::PrototypeTemplate {

using Kit::BaseKit::Utils::Precondition;

void ButtonUI::Describe(pulley::FieldTable<ButtonUI>& fields) {
    fields.Field("_rect", &ButtonUI::_rect).Field("_button", &ButtonUI::_button);
}

void ButtonUI::Init(std::function<void()> callback) {
    Precondition::CheckNotNull(callback);
    _button->OnClick.Subscribe(std::move(callback));
}

} // namespace Talvo::PrototypeTemplate
