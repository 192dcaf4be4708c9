// ScoreImpl: a score saved under "Score_" + name + "_score" and its best value under "_Score_" +
// name + "_highscore". Unlike the level and the currency, it writes the store before raising.
#pragma once

#include "template/progress/score.h"

namespace Talvo::PrototypeTemplate {

class ScoreImpl final : public IScore {
public:
    explicit ScoreImpl(std::string scoreName);

    pulley::SubscriptionId SubscribeOnScoreChanged(ScoreEvent handler) override;
    bool UnsubscribeOnScoreChanged(pulley::SubscriptionId id) override;
    pulley::SubscriptionId SubscribeOnHighscoreChanged(ScoreEvent handler) override;
    bool UnsubscribeOnHighscoreChanged(pulley::SubscriptionId id) override;
    const std::string& ScoreName() const override { return _scoreName; }
    std::int32_t Score() const override { return _score; }
    std::int32_t Highscore() const override { return _highscore; }
    /// Throws pulley::StoreConversionError when a saved value is not a 32-bit integer.
    void Init(IDataManager* dataManager) override;
    /// Sets and writes the score, raises OnScoreChanged, then sets the best score when the new
    /// score is strictly higher.
    void SetScore(std::int32_t score) override;
    void IncreaseScore(std::int32_t scoreGain) override;
    /// SetScore(0); the best score stays.
    void ResetScore() override;
    /// SetScore(0), then the best score 0.
    void Reset() override;

    std::string ScoreKey() const;
    std::string HighscoreKey() const;

private:
    void SetHighscore(std::int32_t score);

    std::string _scoreName;
    std::int32_t _score = 0;
    std::int32_t _highscore = 0;
    IDataManager* _dataManager = nullptr;
    pulley::Notification<std::int32_t> _onScoreChanged;
    pulley::Notification<std::int32_t> _onHighscoreChanged;
};

} // namespace Talvo::PrototypeTemplate
