/*
 * Supplies the shared perk behaviour with constructor values and a prefixed store key.
 */
#include "template/progress/perk_impl.h"

#include "engine/device/culture.h"

namespace Talvo::PrototypeTemplate {

PerkImpl::PerkImpl(std::string perkName, float baseValue, float valuePerLevel,
                   std::int32_t baseCost, std::int32_t costPerLevel, std::int32_t maxLevel)
    : _perkName(std::move(perkName))
    , _baseValue(baseValue)
    , _valuePerLevel(valuePerLevel)
    , _baseCost(baseCost)
    , _costPerLevel(costPerLevel)
    , _maxLevel(maxLevel) {}

std::string PerkImpl::LevelKey() const {
    // Names that differ only in case share one key. Casing follows the current culture, so a
    // culture with other rules can yield another key.
    return "Perks_" + pulley::ToLowerCurrentCulture(_perkName) + "_level";
}

} // namespace Talvo::PrototypeTemplate
