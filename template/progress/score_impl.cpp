/*
 * Keeps a score and its best value in memory and writes each change to the bound store, if there
 * is one. IncreaseScore, ResetScore and Reset go through SetScore, which hands a new best to
 * SetHighscore. Init replaces both numbers with the saved ones, so it belongs before the first
 * change.
 */
#include "template/progress/score_impl.h"

#include "base-kit/Utils/precondition.h"
#include "template/progress/int32_arithmetic.h"
#include "template/progress/saved_value.h"

namespace Talvo::PrototypeTemplate {

using Kit::BaseKit::Utils::Precondition;

ScoreImpl::ScoreImpl(std::string scoreName)
    : _scoreName(std::move(scoreName)) {}

pulley::SubscriptionId ScoreImpl::SubscribeOnScoreChanged(ScoreEvent handler) {
    Precondition::CheckNotNull(handler);
    return _onScoreChanged.Subscribe(std::move(handler));
}

bool ScoreImpl::UnsubscribeOnScoreChanged(pulley::SubscriptionId id) {
    return _onScoreChanged.Unsubscribe(id);
}

pulley::SubscriptionId ScoreImpl::SubscribeOnHighscoreChanged(ScoreEvent handler) {
    Precondition::CheckNotNull(handler);
    return _onHighscoreChanged.Subscribe(std::move(handler));
}

bool ScoreImpl::UnsubscribeOnHighscoreChanged(pulley::SubscriptionId id) {
    return _onHighscoreChanged.Unsubscribe(id);
}

std::string ScoreImpl::ScoreKey() const {
    return "Score_" + _scoreName + "_score";
}

// Starts with an underscore that ScoreKey lacks; saved values are found only under this exact
// spelling.
std::string ScoreImpl::HighscoreKey() const {
    return "_Score_" + _scoreName + "_highscore";
}

// Raises no event, so earlier subscribers must read the values themselves. A missing or
// unconvertible value becomes 0.
void ScoreImpl::Init(IDataManager* dataManager) {
    _dataManager = dataManager;
    _score = detail::ReadStoredInt(_dataManager, ScoreKey());
    _highscore = detail::ReadStoredInt(_dataManager, HighscoreKey());
}

void ScoreImpl::SetScore(std::int32_t score) {
    _score = score;
    detail::WriteStoredInt(_dataManager, ScoreKey(), _score);
    _onScoreChanged.Invoke(_score);
    // The handlers above still see the old best: going from 3 to 7 with a best of 5, they read
    // Highscore() as 5 before it becomes 7. An equal score raises no best event.
    if (_score > _highscore) {
        SetHighscore(_score);
    }
}

void ScoreImpl::SetHighscore(std::int32_t score) {
    _highscore = score;
    detail::WriteStoredInt(_dataManager, HighscoreKey(), _highscore);
    _onHighscoreChanged.Invoke(_highscore);
}

void ScoreImpl::IncreaseScore(std::int32_t scoreGain) {
    SetScore(detail::SaturatingAdd(_score, scoreGain));
}

void ScoreImpl::ResetScore() {
    SetScore(0);
}

void ScoreImpl::Reset() {
    SetScore(0);
    // Set directly, because SetScore(0) cannot lower a best above 0.
    SetHighscore(0);
}

} // namespace Talvo::PrototypeTemplate
