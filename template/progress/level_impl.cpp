/*
 * Keeps a level number and a progression, tells subscribers about changes and mirrors the level
 * into the bound store. LevelUp and Reset go through SetLevel, which also clears the progression,
 * so both raise the two events. Init replaces the level held in memory, so it belongs before any
 * change.
 */
#include "template/progress/level_impl.h"

#include "base-kit/Utils/precondition.h"
#include "template/progress/int32_arithmetic.h"
#include "template/progress/saved_value.h"

namespace Talvo::PrototypeTemplate {

using Kit::BaseKit::Utils::Precondition;

LevelImpl::LevelImpl(std::string levelName)
    : _levelName(std::move(levelName)) {}

pulley::SubscriptionId LevelImpl::SubscribeOnLevelChanged(LevelEvent handler) {
    Precondition::CheckNotNull(handler);
    return _onLevelChanged.Subscribe(std::move(handler));
}

bool LevelImpl::UnsubscribeOnLevelChanged(pulley::SubscriptionId id) {
    return _onLevelChanged.Unsubscribe(id);
}

pulley::SubscriptionId LevelImpl::SubscribeOnProgressionChanged(ProgressionEvent handler) {
    Precondition::CheckNotNull(handler);
    return _onProgressionChanged.Subscribe(std::move(handler));
}

bool LevelImpl::UnsubscribeOnProgressionChanged(pulley::SubscriptionId id) {
    return _onProgressionChanged.Unsubscribe(id);
}

std::string LevelImpl::LevelKey() const {
    return "Level_" + _levelName + "_level";
}

void LevelImpl::Init(IDataManager* dataManager) {
    _dataManager = dataManager;
    _level = detail::ReadStoredInt(_dataManager, LevelKey());
}

void LevelImpl::SetLevel(std::int32_t level) {
    // Assigned before the event, so a handler that asks for Level() already sees the new value.
    _level = level;
    _onLevelChanged.Invoke(level);
    // Writes the member, not the parameter: if a handler for level 5 calls SetLevel(6), this outer
    // call stores 6 again instead of putting 5 back.
    detail::WriteStoredInt(_dataManager, LevelKey(), _level);
    SetProgression(0.0f, 0.0f);
}

void LevelImpl::LevelUp() {
    SetLevel(detail::SaturatingAdd(_level, 1));
}

void LevelImpl::SetProgression(float progression, float absoluteProgression) {
    _progression = progression;
    _onProgressionChanged.Invoke(progression, absoluteProgression);
}

void LevelImpl::ResetCurrentLevel() {
    SetProgression(0.0f, 0.0f);
}

void LevelImpl::Reset() {
    SetLevel(0);
}

} // namespace Talvo::PrototypeTemplate
