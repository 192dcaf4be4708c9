#include "template/ui/currency_ui.h"

#include "base-kit/Utils/precondition.h"
#include "engine/core/field_codec.h"
#include "engine/ui/label.h"
#include "engine/ui/rect_transform.h"
#include "template/progress/currency.h"

#include <string>

namespace Talvo::PrototypeTemplate {

using Kit::BaseKit::Utils::Precondition;

void CurrencyUI::Describe(pulley::FieldTable<CurrencyUI>& fields) {
    fields.Field("_rect", &CurrencyUI::_rect).Field("_text", &CurrencyUI::_text);
}

void CurrencyUI::Init(ICurrency* currency) {
    Precondition::CheckNotNull(currency);
    _currency = currency;
    SetCurrencyText(_currency->Value());
    // The counter outlives scenes; a label removed with its window must not be called again.
    pulley::Ref<CurrencyUI> self(this);
    _currency->SubscribeOnValueChanged([self](std::int32_t value) {
        if (CurrencyUI* ui = self.Get()) {
            ui->SetCurrencyText(value);
        }
    });
}

void CurrencyUI::SetCurrencyText(std::int32_t value) {
    _text->SetText(std::to_string(value));
}

} // namespace Talvo::PrototypeTemplate
