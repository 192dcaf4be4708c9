// PerkImpl: a perk configured by its constructor; its level is saved under "Perks_" + the name in
// lower case (current culture) + "_level".
#pragma once

#include "template/progress/perk_counter.h"

namespace Talvo::PrototypeTemplate {

class PerkImpl final : public detail::PerkCounter {
public:
    PerkImpl(std::string perkName, float baseValue, float valuePerLevel, std::int32_t baseCost,
             std::int32_t costPerLevel, std::int32_t maxLevel);

    const std::string& PerkName() const override { return _perkName; }
    float BaseValue() const override { return _baseValue; }
    float ValuePerLevel() const override { return _valuePerLevel; }
    std::int32_t BaseCost() const override { return _baseCost; }
    std::int32_t CostPerLevel() const override { return _costPerLevel; }
    std::int32_t MaxLevel() const override { return _maxLevel; }
    std::string LevelKey() const override;

private:
    std::string _perkName;
    float _baseValue;
    float _valuePerLevel;
    std::int32_t _baseCost;
    std::int32_t _costPerLevel;
    std::int32_t _maxLevel;
};

} // namespace Talvo::PrototypeTemplate
