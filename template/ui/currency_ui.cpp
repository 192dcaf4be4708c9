/*
 * Shows a currency's amount on a label and plays a tick when it rises. Init draws the current
 * value and subscribes. Each later change redraws the label, then lets TickUp compare the new
 * amount with the last one shown.
 */
#include "template/ui/currency_ui.h"

#include "base-kit/Utils/precondition.h"
#include "engine/audio/audio_server.h"
#include "engine/core/world.h"
#include "engine/ui/label.h"
#include "engine/ui/rect_transform.h"
#include "template/progress/currency.h"
#include "template/progress/template_sounds.h"

#include <string>

namespace Talvo::PrototypeTemplate {

using Kit::BaseKit::Utils::Precondition;

void CurrencyUI::Describe(pulley::FieldTable<CurrencyUI>& fields) {
    fields.Field("_rect", &CurrencyUI::_rect).Field("_text", &CurrencyUI::_text);
}

void CurrencyUI::Init(ICurrency* currency) {
    Precondition::CheckNotNull(currency);
    _currency = currency;
    // Taken before subscribing, so the first change is compared with the starting amount and not
    // with 0.
    _shownValue = _currency->Value();
    SetCurrencyText(_shownValue);
    // The counter outlives scenes; a label removed with its window must not be called again.
    pulley::Ref<CurrencyUI> self(this);
    _currency->SubscribeOnValueChanged([self](std::int32_t value) {
        if (CurrencyUI* ui = self.Get()) {
            ui->SetCurrencyText(value);
            ui->TickUp(value);
        }
    });
}

void CurrencyUI::SetCurrencyText(std::int32_t value) {
    _text->SetText(std::to_string(value));
}

void CurrencyUI::TickUp(std::int32_t value) {
    const bool up = value > _shownValue;
    // Updated on falls too: for 100, 80, 90 the last step ticks, because 90 is above 80 though
    // still below 100.
    _shownValue = value;
    if (!up) {
        return;
    }
    if (auto* audio = GetWorld().FindServer<pulley::AudioServer>()) {
        audio->Play(TemplateSounds::Tick);
    }
}

} // namespace Talvo::PrototypeTemplate
