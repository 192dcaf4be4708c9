// CurrencyUI: a label that shows the currency's amount and follows its changes.
//
// The amount is written in plain decimal digits (a leading minus sign when negative), without
// grouping or suffix: 1250 shows "1250". Each change of the currency rewrites the label at once;
// a rise also plays the "tick" sound through the world's audio server, when it has one.
//
// Authored fields: "_rect" (RectTransform; the currency window slides it), "_text" (Label).
#pragma once

#include "engine/core/component.h"
#include "engine/core/field_codec.h"
#include "engine/core/notification.h"
#include "engine/core/ref.h"

#include <cstdint>

namespace pulley {
class Label;
class RectTransform;
} // namespace pulley

namespace Talvo::PrototypeTemplate {

class ICurrency;

class CurrencyUI : public pulley::Behaviour {
public:
    static void Describe(pulley::FieldTable<CurrencyUI>& fields);

    const pulley::Ref<pulley::RectTransform>& Rect() const { return _rect; }

    /// Binds the label to `currency` (not owned; it must outlive this component or be left
    /// alone once the component is removed): shows its current Value and follows its changes.
    /// Throws NullArgumentError ("Object is null") for nullptr, before anything changes.
    void Init(ICurrency* currency);

private:
    void SetCurrencyText(std::int32_t value);
    void TickUp(std::int32_t value);

    pulley::Ref<pulley::RectTransform> _rect;
    pulley::Ref<pulley::Label> _text;
    ICurrency* _currency = nullptr;
    std::int32_t _shownValue = 0;
};

} // namespace Talvo::PrototypeTemplate
