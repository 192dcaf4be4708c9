/*
 * Holds a perk's level and derives its value and price from configuration that the subclass
 * supplies through virtual getters. Level changes pass through SetLevel, which refuses negatives,
 * caps at MaxLevel, raises the event and stores the result. Init uses it too, so a saved level
 * above a lowered maximum is cut down and rewritten.
 */
#include "template/progress/perk_counter.h"

#include "base-kit/Utils/precondition.h"
#include "template/progress/int32_arithmetic.h"
#include "template/progress/saved_value.h"

#include <stdexcept>

namespace Talvo::PrototypeTemplate::detail {

pulley::SubscriptionId PerkCounter::SubscribeOnPerkLevelChanged(PerkLevelEvent handler) {
    Kit::BaseKit::Utils::Precondition::CheckNotNull(handler);
    return _onPerkLevelChanged.Subscribe(std::move(handler));
}

bool PerkCounter::UnsubscribeOnPerkLevelChanged(pulley::SubscriptionId id) {
    return _onPerkLevelChanged.Unsubscribe(id);
}

float PerkCounter::Value() const {
    return BaseValue() + ValuePerLevel() * static_cast<float>(_level);
}

std::int32_t PerkCounter::Cost() const {
    // Base cost 100, 50 per level and level 3 give 100 + 150 = 250; both steps saturate, so a huge
    // price cannot wrap to a negative one.
    return SaturatingAdd(BaseCost(), SaturatingMultiply(_level, CostPerLevel()));
}

void PerkCounter::Init(IDataManager* dataManager) {
    _dataManager = dataManager;
    const std::string key = LevelKey();
    // A negative saved level would make SetLevel refuse it on every start: it is damage.
    SetAsideSavedIntBelow(_dataManager, key, 0, "a perk level");
    SetLevel(ReadStoredInt(_dataManager, key));
}

void PerkCounter::SetLevel(std::int32_t level) {
    if (level < 0) {
        throw std::invalid_argument("Cannot set a negative level for the perk " + PerkName());
    }
    if (level > MaxLevel()) {
        level = MaxLevel();
    }
    _level = level;
    _onPerkLevelChanged.Invoke(level);
    WriteStoredInt(_dataManager, LevelKey(), _level);
}

void PerkCounter::LevelUp() {
    SetLevel(SaturatingAdd(_level, 1));
}

void PerkCounter::Reset() {
    SetLevel(0);
}

} // namespace Talvo::PrototypeTemplate::detail
