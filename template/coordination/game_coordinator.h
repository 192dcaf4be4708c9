// IGameCoordinator: the game's single link to the reporting services, and the records of its
// interface.
#pragma once

#include "engine/core/notification.h"
#include "template/coordination/event_kit_config.h"

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>

namespace Talvo::PrototypeTemplate {

enum class GameCoordinatorInitializationStatus : std::int32_t {
    Idle = 0,
    Loading = 1,
    Ready = 2,
};

constexpr std::array<std::string_view, 3> EnumNames(GameCoordinatorInitializationStatus) {
    return {"Idle", "Loading", "Ready"};
}

enum class GameCoordinatorLifeCycle : std::int32_t {
    Idle = 0,
    LevelStarted = 1,
    LevelEnd = 2,
    LevelPaused = 3,
};

constexpr std::array<std::string_view, 4> EnumNames(GameCoordinatorLifeCycle) {
    return {"Idle", "LevelStarted", "LevelEnd", "LevelPaused"};
}

enum class GameResultState : std::int32_t {
    Undefined = 0,
    Win = 1,
    Lose = 2,
};

using GameCoordinatorInitializationStatusEvents =
    std::function<void(GameCoordinatorInitializationStatus status)>;
using GameCoordinatorLifeCycleEvents = std::function<void(GameCoordinatorLifeCycle lifeCycle)>;

/// A finished level, as the level flow reports it.
struct GameReport {
    GameReport(std::int32_t levelId, float score, GameResultState result)
        : LevelId(levelId)
        , Score(score)
        , Result(result) {}

    /// The level number as the level counter has it (from 0).
    const std::int32_t LevelId;
    /// The game passes 0; the coordinator does not read it.
    const float Score;
    const GameResultState Result;
};

class IGameCoordinator {
public:
    virtual ~IGameCoordinator() = default;

    virtual pulley::SubscriptionId
    SubscribeOnStatusChanged(GameCoordinatorInitializationStatusEvents handler) = 0;
    virtual bool UnsubscribeOnStatusChanged(pulley::SubscriptionId id) = 0;
    virtual pulley::SubscriptionId
    SubscribeOnGameLifeCycleChanged(GameCoordinatorLifeCycleEvents handler) = 0;
    virtual bool UnsubscribeOnGameLifeCycleChanged(pulley::SubscriptionId id) = 0;
    virtual GameCoordinatorInitializationStatus GetStatus() const = 0;
    virtual GameCoordinatorLifeCycle GetLifeCycle() const = 0;
    virtual void Init(const std::optional<EventKitConfig>& config) = 0;
    virtual void StartLevel(std::int32_t levelId) = 0;
    virtual void EndLevel(const std::optional<GameReport>& report) = 0;
    virtual void PauseLevel() = 0;
    virtual void ResumeLevel() = 0;
};

} // namespace Talvo::PrototypeTemplate
