// LevelImpl: the level counter. Its level is saved under "Level_" + name + "_level" in the store
// it is given (in memory: the store's owner decides when to write the file); the progression is
// never saved.
#pragma once

#include "template/progress/level.h"

namespace Talvo::PrototypeTemplate {

class LevelImpl final : public ILevel {
public:
    explicit LevelImpl(std::string levelName);

    pulley::SubscriptionId SubscribeOnLevelChanged(LevelEvent handler) override;
    bool UnsubscribeOnLevelChanged(pulley::SubscriptionId id) override;
    pulley::SubscriptionId SubscribeOnProgressionChanged(ProgressionEvent handler) override;
    bool UnsubscribeOnProgressionChanged(pulley::SubscriptionId id) override;
    const std::string& LevelName() const override { return _levelName; }
    std::int32_t Level() const override { return _level; }
    float Progression() const override { return _progression; }
    /// Throws pulley::StoreConversionError when the saved level is not a 32-bit integer.
    void Init(IDataManager* dataManager) override;
    /// Sets the level, raises OnLevelChanged, writes it to the store, then SetProgression(0, 0).
    void SetLevel(std::int32_t level) override;
    /// SetLevel(Level + 1).
    void LevelUp() override;
    /// Keeps `progression` and raises OnProgressionChanged with both values, unchecked.
    void SetProgression(float progression, float absoluteProgression) override;
    /// SetProgression(0, 0); the level stays.
    void ResetCurrentLevel() override;
    /// SetLevel(0).
    void Reset() override;

    /// "Level_" + LevelName + "_level".
    std::string LevelKey() const;

private:
    std::string _levelName;
    std::int32_t _level = 0;
    float _progression = 0.0f;
    IDataManager* _dataManager = nullptr;
    pulley::Notification<std::int32_t> _onLevelChanged;
    pulley::Notification<float, float> _onProgressionChanged;
};

} // namespace Talvo::PrototypeTemplate
