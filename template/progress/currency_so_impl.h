// CurrencySOImpl: the currency counter as an authored data asset; its name is the asset's
// "_currencyName" field. It behaves exactly as CurrencyImpl.
#pragma once

#include "engine/core/field_codec.h"
#include "template/progress/currency_counter.h"

namespace Talvo::PrototypeTemplate {

class CurrencySOImpl final : public detail::CurrencyCounter {
public:
    /// An asset whose name has not been authored (the empty name).
    CurrencySOImpl() = default;
    /// The asset as loaded with `currencyName` authored.
    explicit CurrencySOImpl(std::string currencyName)
        : _currencyName(std::move(currencyName)) {}

    /// Authored field: "_currencyName" (a string).
    static void Describe(pulley::FieldTable<CurrencySOImpl>& fields) {
        fields.Field("_currencyName", &CurrencySOImpl::_currencyName);
    }

    const std::string& CurrencyName() const override { return _currencyName; }

private:
    std::string _currencyName;
};

} // namespace Talvo::PrototypeTemplate
