// PerkSOImpl: a perk as an authored data asset. Its level is saved under the name in lower case
// (current culture) + "_level", without the "Perks_" prefix PerkImpl uses: a prototype must not
// switch a perk between the two classes without moving its saved level.
#pragma once

#include "engine/core/field_table_fwd.h"
#include "template/progress/perk_counter.h"

namespace Talvo::PrototypeTemplate {

class PerkSOImpl final : public detail::PerkCounter {
public:
    /// An asset with nothing authored (empty name, zeros).
    PerkSOImpl() = default;
    /// The asset as loaded with these fields authored.
    PerkSOImpl(std::string perkName, float baseValue, float valuePerLevel, std::int32_t baseCost,
               std::int32_t costPerLevel, std::int32_t maxLevel);

    /// Authored fields: "_perkName", "_baseValue", "_valuePerLevel", "_baseCost",
    /// "_costPerLevel", "_maxLevel".
    static void Describe(pulley::FieldTable<PerkSOImpl>& fields);

    const std::string& PerkName() const override { return _perkName; }
    float BaseValue() const override { return _baseValue; }
    float ValuePerLevel() const override { return _valuePerLevel; }
    std::int32_t BaseCost() const override { return _baseCost; }
    std::int32_t CostPerLevel() const override { return _costPerLevel; }
    std::int32_t MaxLevel() const override { return _maxLevel; }
    std::string LevelKey() const override;

private:
    std::string _perkName;
    float _baseValue = 0.0f;
    float _valuePerLevel = 0.0f;
    std::int32_t _baseCost = 0;
    std::int32_t _costPerLevel = 0;
    std::int32_t _maxLevel = 0;
};

} // namespace Talvo::PrototypeTemplate
