/*
 * Supplies the configuration of a perk authored as an asset, filled in by the constructor or
 * through the field table, and derives the store key of its level from the name.
 */
#include "template/progress/perk_so_impl.h"

#include "engine/core/field_codec.h"
#include "engine/device/culture.h"

namespace Talvo::PrototypeTemplate {

PerkSOImpl::PerkSOImpl(std::string perkName, float baseValue, float valuePerLevel,
                       std::int32_t baseCost, std::int32_t costPerLevel, std::int32_t maxLevel)
    : _perkName(std::move(perkName))
    , _baseValue(baseValue)
    , _valuePerLevel(valuePerLevel)
    , _baseCost(baseCost)
    , _costPerLevel(costPerLevel)
    , _maxLevel(maxLevel) {}

void PerkSOImpl::Describe(pulley::FieldTable<PerkSOImpl>& fields) {
    fields.Field("_perkName", &PerkSOImpl::_perkName)
        .Field("_baseValue", &PerkSOImpl::_baseValue)
        .Field("_valuePerLevel", &PerkSOImpl::_valuePerLevel)
        .Field("_baseCost", &PerkSOImpl::_baseCost)
        .Field("_costPerLevel", &PerkSOImpl::_costPerLevel)
        .Field("_maxLevel", &PerkSOImpl::_maxLevel);
}

std::string PerkSOImpl::LevelKey() const {
    // Names that differ only in case share one saved level: "Speed" and "speed" both give
    // "speed_level". Renaming a perk leaves its old level behind under the old key.
    return pulley::ToLowerCurrentCulture(_perkName) + "_level";
}

} // namespace Talvo::PrototypeTemplate
