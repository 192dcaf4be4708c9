// IScore: a score with its best value.
#pragma once

#include "engine/core/notification.h"
#include "template/progress/data_manager.h"

#include <cstdint>
#include <functional>
#include <string>

namespace Talvo::PrototypeTemplate {

using ScoreEvent = std::function<void(std::int32_t score)>;

class IScore {
public:
    virtual ~IScore() = default;

    virtual pulley::SubscriptionId SubscribeOnScoreChanged(ScoreEvent handler) = 0;
    virtual bool UnsubscribeOnScoreChanged(pulley::SubscriptionId id) = 0;
    virtual pulley::SubscriptionId SubscribeOnHighscoreChanged(ScoreEvent handler) = 0;
    virtual bool UnsubscribeOnHighscoreChanged(pulley::SubscriptionId id) = 0;
    virtual const std::string& ScoreName() const = 0;
    virtual std::int32_t Score() const = 0;
    virtual std::int32_t Highscore() const = 0;
    /// Binds the counter to `dataManager` (nullptr: memory only) and reads both saved values.
    virtual void Init(IDataManager* dataManager) = 0;
    virtual void SetScore(std::int32_t score) = 0;
    virtual void IncreaseScore(std::int32_t scoreGain) = 0;
    virtual void ResetScore() = 0;
    virtual void Reset() = 0;
};

} // namespace Talvo::PrototypeTemplate
