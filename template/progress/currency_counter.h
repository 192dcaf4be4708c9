// The behaviour CurrencyImpl and CurrencySOImpl share; they differ only in where the name comes
// from. The amount is saved under "Currency_" + name + "_value".
#pragma once

#include "template/progress/currency.h"

namespace Talvo::PrototypeTemplate::detail {

class CurrencyCounter : public ICurrency {
public:
    pulley::SubscriptionId SubscribeOnValueChanged(CurrencyEvent handler) override;
    bool UnsubscribeOnValueChanged(pulley::SubscriptionId id) override;
    std::int32_t Value() const override { return _value; }
    /// Throws pulley::StoreConversionError when the saved amount is not a 32-bit integer.
    void Init(IDataManager* dataManager) override;
    /// Sets the amount, raises OnValueChanged, then writes it to the store.
    void SetCurrency(std::int32_t value) override;
    void GainCurrency(std::int32_t gain) override;
    bool SpendCurrency(std::int32_t spend) override;
    bool CanSpendCurrency(std::int32_t spend) const override { return _value >= spend; }
    void Reset() override;

    /// "Currency_" + CurrencyName + "_value".
    std::string CurrencyKey() const;

private:
    std::int32_t _value = 0;
    IDataManager* _dataManager = nullptr;
    pulley::Notification<std::int32_t> _onValueChanged;
};

} // namespace Talvo::PrototypeTemplate::detail
