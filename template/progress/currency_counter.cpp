/*
 * Keeps an amount in memory and mirrors it to an optional store. Gains, successful spends and
 * resets all pass through SetCurrency, so each raises the event and writes the value, while Init
 * only reads. Init has to come before the first change, since it replaces the amount held so far.
 */
#include "template/progress/currency_counter.h"

#include "base-kit/Utils/precondition.h"
#include "template/progress/int32_arithmetic.h"
#include "template/progress/saved_value.h"

namespace Talvo::PrototypeTemplate::detail {

pulley::SubscriptionId CurrencyCounter::SubscribeOnValueChanged(CurrencyEvent handler) {
    Kit::BaseKit::Utils::Precondition::CheckNotNull(handler);
    return _onValueChanged.Subscribe(std::move(handler));
}

bool CurrencyCounter::UnsubscribeOnValueChanged(pulley::SubscriptionId id) {
    return _onValueChanged.Unsubscribe(id);
}

std::string CurrencyCounter::CurrencyKey() const {
    return "Currency_" + CurrencyName() + "_value";
}

void CurrencyCounter::Init(IDataManager* dataManager) {
    _dataManager = dataManager;
    _value = ReadStoredInt(_dataManager, CurrencyKey());
}

void CurrencyCounter::SetCurrency(std::int32_t value) {
    _value = value;
    _onValueChanged.Invoke(value);
    // Writes the field, not the argument: if a handler has set a newer amount meanwhile, that one
    // is stored.
    WriteStoredInt(_dataManager, CurrencyKey(), _value);
}

void CurrencyCounter::GainCurrency(std::int32_t gain) {
    SetCurrency(SaturatingAdd(_value, gain));
}

bool CurrencyCounter::SpendCurrency(std::int32_t spend) {
    if (_value < spend) {
        return false;
    }
    SetCurrency(SaturatingSubtract(_value, spend));
    return true;
}

void CurrencyCounter::Reset() {
    SetCurrency(0);
}

} // namespace Talvo::PrototypeTemplate::detail
