// ILevel: the current level number and the progression inside the level.
#pragma once

#include "engine/core/notification.h"
#include "template/progress/data_manager.h"

#include <cstdint>
#include <functional>
#include <string>

namespace Talvo::PrototypeTemplate {

using LevelEvent = std::function<void(std::int32_t level)>;
using ProgressionEvent = std::function<void(float progression, float absoluteProgression)>;

class ILevel {
public:
    virtual ~ILevel() = default;

    virtual pulley::SubscriptionId SubscribeOnLevelChanged(LevelEvent handler) = 0;
    virtual bool UnsubscribeOnLevelChanged(pulley::SubscriptionId id) = 0;
    virtual pulley::SubscriptionId SubscribeOnProgressionChanged(ProgressionEvent handler) = 0;
    virtual bool UnsubscribeOnProgressionChanged(pulley::SubscriptionId id) = 0;
    virtual const std::string& LevelName() const = 0;
    virtual std::int32_t Level() const = 0;
    virtual float Progression() const = 0;
    /// Binds the counter to `dataManager` (nullptr: memory only; it must outlive the counter)
    /// and reads the saved level. Raises nothing and writes nothing.
    virtual void Init(IDataManager* dataManager) = 0;
    virtual void SetLevel(std::int32_t level) = 0;
    virtual void LevelUp() = 0;
    virtual void SetProgression(float progression, float absoluteProgression) = 0;
    virtual void ResetCurrentLevel() = 0;
    virtual void Reset() = 0;
};

} // namespace Talvo::PrototypeTemplate
