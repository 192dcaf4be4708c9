// IPerk: an upgradable player attribute with a level from 0 to a maximum, a value and a price
// that grow linearly with the level.
#pragma once

#include "engine/core/notification.h"
#include "template/progress/data_manager.h"

#include <cstdint>
#include <functional>
#include <string>

namespace Talvo::PrototypeTemplate {

using PerkLevelEvent = std::function<void(std::int32_t level)>;

class IPerk {
public:
    virtual ~IPerk() = default;

    virtual pulley::SubscriptionId SubscribeOnPerkLevelChanged(PerkLevelEvent handler) = 0;
    virtual bool UnsubscribeOnPerkLevelChanged(pulley::SubscriptionId id) = 0;
    virtual const std::string& PerkName() const = 0;
    virtual float BaseValue() const = 0;
    virtual float ValuePerLevel() const = 0;
    virtual std::int32_t BaseCost() const = 0;
    virtual std::int32_t CostPerLevel() const = 0;
    virtual std::int32_t MaxLevel() const = 0;
    virtual std::int32_t Level() const = 0;
    /// BaseValue + ValuePerLevel * Level.
    virtual float Value() const = 0;
    /// BaseCost + Level * CostPerLevel: the price of the next level.
    virtual std::int32_t Cost() const = 0;
    /// Binds the perk to `dataManager` (nullptr: memory only), then applies the saved level.
    virtual void Init(IDataManager* dataManager) = 0;
    virtual void SetLevel(std::int32_t level) = 0;
    virtual void LevelUp() = 0;
    virtual void Reset() = 0;
    virtual bool IsMaxLevel() const = 0;
};

} // namespace Talvo::PrototypeTemplate
