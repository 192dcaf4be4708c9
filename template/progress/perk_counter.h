// The behaviour PerkImpl and PerkSOImpl share; they differ in where the configuration comes from
// and in the store key of the level.
#pragma once

#include "template/progress/perk.h"

namespace Talvo::PrototypeTemplate::detail {

class PerkCounter : public IPerk {
public:
    pulley::SubscriptionId SubscribeOnPerkLevelChanged(PerkLevelEvent handler) override;
    bool UnsubscribeOnPerkLevelChanged(pulley::SubscriptionId id) override;
    std::int32_t Level() const override { return _level; }
    float Value() const override;
    std::int32_t Cost() const override;
    /// SetLevel(saved level), or SetLevel(0) without a store or a saved level: unlike the
    /// counters, Init raises OnPerkLevelChanged and writes the level. A negative saved level
    /// throws as SetLevel does; a saved value that is not a 32-bit integer throws
    /// pulley::StoreConversionError.
    void Init(IDataManager* dataManager) override;
    /// Throws std::invalid_argument "Cannot set a negative level for the perk <name>" for a
    /// negative level (nothing changes); a level above the maximum becomes the maximum. Then
    /// raises OnPerkLevelChanged (also when unchanged) and writes the level to the store.
    void SetLevel(std::int32_t level) override;
    void LevelUp() override;
    void Reset() override;
    bool IsMaxLevel() const override { return _level >= MaxLevel(); }

    /// The store key of the level.
    virtual std::string LevelKey() const = 0;

private:
    std::int32_t _level = 0;
    IDataManager* _dataManager = nullptr;
    pulley::Notification<std::int32_t> _onPerkLevelChanged;
};

} // namespace Talvo::PrototypeTemplate::detail
