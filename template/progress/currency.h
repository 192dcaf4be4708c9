// ICurrency: an amount of soft currency.
#pragma once

#include "engine/core/notification.h"
#include "template/progress/data_manager.h"

#include <cstdint>
#include <functional>
#include <string>

namespace Talvo::PrototypeTemplate {

using CurrencyEvent = std::function<void(std::int32_t value)>;

class ICurrency {
public:
    virtual ~ICurrency() = default;

    virtual pulley::SubscriptionId SubscribeOnValueChanged(CurrencyEvent handler) = 0;
    virtual bool UnsubscribeOnValueChanged(pulley::SubscriptionId id) = 0;
    virtual const std::string& CurrencyName() const = 0;
    virtual std::int32_t Value() const = 0;
    /// Binds the counter to `dataManager` (nullptr: memory only) and reads the saved amount.
    virtual void Init(IDataManager* dataManager) = 0;
    virtual void SetCurrency(std::int32_t value) = 0;
    virtual void GainCurrency(std::int32_t gain) = 0;
    /// False, changing nothing, when the amount is below `spend`; else spends it.
    virtual bool SpendCurrency(std::int32_t spend) = 0;
    virtual bool CanSpendCurrency(std::int32_t spend) const = 0;
    virtual void Reset() = 0;
};

} // namespace Talvo::PrototypeTemplate
