// CurrencyImpl: the currency counter named by its constructor (the game's "demo_currency").
#pragma once

#include "template/progress/currency_counter.h"

namespace Talvo::PrototypeTemplate {

class CurrencyImpl final : public detail::CurrencyCounter {
public:
    explicit CurrencyImpl(std::string currencyName)
        : _currencyName(std::move(currencyName)) {}

    const std::string& CurrencyName() const override { return _currencyName; }

private:
    std::string _currencyName;
};

} // namespace Talvo::PrototypeTemplate
