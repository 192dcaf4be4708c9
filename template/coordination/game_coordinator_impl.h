// GameCoordinatorImpl: starts the reporting services and turns the level life cycle into
// lifecycle events for the maker's backend and progression events for the analytics SDK.
//
// Init, in order: status Loading; the social SDK and the analytics SDK are initialised; the
// play-time tracker is made on the configuration's host and starts counting app time; the
// session pings start; the event sender is made and initialised (event file, attribution SDK,
// advertising id); on iOS, tracking transparency is asked for; "application_start" is sent;
// status Ready. A failure propagates and leaves the status at Loading.
//
// Lifecycle payloads (compact JSON, members in this order, 32-bit floats with 7 significant
// digits, or 9 when 7 do not read back, ".0" added to whole numbers):
//   application_start  {"app_key", "total_app_time", "total_played_time"}
//   start_level        {"app_key", "levelId", "total_app_time", "total_played_time"}
//   end_level          {"app_key", "levelId", "win", "total_app_time", "total_played_time",
//                       "level_time"}   ("win" is true unless the result is Lose)
// each followed by an information line through the tagged logger, numbers in the general format
// of the device's culture ("end_level = app_key : skyqueue, levelId : 3, win : True, ...").
// Progression events: "Level_{0:00000}" names (Level_00003), Start at a level start; Complete,
// Fail or Undefined at its end by the result.
//
// Status: Idle -> Loading -> Ready, never back. Life cycle: any -> LevelStarted (StartLevel,
// ResumeLevel), LevelEnd (EndLevel), LevelPaused (PauseLevel); raised on every call. Level calls
// are valid only once the status is Ready; before that they throw std::logic_error, as a second
// Init does ("GameCoordinator already Init").
#pragma once

#include "engine/core/notification.h"
#include "event-kit/attribution_sdk.h"
#include "event-kit/event_drain.h"
#include "event-kit/event_sender.h"
#include "template/coordination/game_analytics_sdk.h"
#include "template/coordination/game_coordinator.h"
#include "template/coordination/session.h"
#include "template/coordination/social_sdk.h"
#include "template/progress/logger_settings.h"
#include "template/progress/proto_time_manager.h"

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace Talvo::PrototypeTemplate {

/// The outside SDKs and platform answers the coordinator uses; each default is the desktop one.
struct GameCoordinatorPlatform {
    /// Default (null): LocalGameAnalytics.
    std::shared_ptr<GameAnalyticsSdk> analytics;
    /// Default (null): LocalSocialSdk.
    std::shared_ptr<SocialSdk> social;
    /// Default (null): the event sender's LocalAttributionSdk on the data folder.
    std::shared_ptr<Kit::EventKit::AttributionSdk> attribution;
    /// The culture of the log lines' numbers ("fr_FR"); empty: the process locale's.
    std::string cultureName;
    /// The UTC clock of the events' time stamps; empty: the system clock.
    std::function<std::chrono::system_clock::time_point()> utcNow;
    /// The event sender's journal of the events it is handed (EventSenderPlatform::journal);
    /// empty: none.
    std::function<void(const Kit::EventKit::Event& event)> eventJournal;
};

class GameCoordinatorImpl final : public IGameCoordinator, public Kit::EventKit::Drainable {
public:
    static constexpr std::string_view AlreadyInitMessage = "GameCoordinator already Init";
    static constexpr std::string_view NotInitMessage =
        "GameCoordinator is not Ready: call Init before any level call";

    /// Tag "GameCoordinator", colour bytes 255, 147, 55, 255.
    static const LoggerSettings& LogSettings();

    /// Does nothing else: every service is made by Init.
    explicit GameCoordinatorImpl(GameCoordinatorPlatform platform = {});
    ~GameCoordinatorImpl() override;
    GameCoordinatorImpl(const GameCoordinatorImpl&) = delete;
    GameCoordinatorImpl& operator=(const GameCoordinatorImpl&) = delete;

    pulley::SubscriptionId
    SubscribeOnStatusChanged(GameCoordinatorInitializationStatusEvents handler) override;
    bool UnsubscribeOnStatusChanged(pulley::SubscriptionId id) override;
    pulley::SubscriptionId
    SubscribeOnGameLifeCycleChanged(GameCoordinatorLifeCycleEvents handler) override;
    bool UnsubscribeOnGameLifeCycleChanged(pulley::SubscriptionId id) override;
    GameCoordinatorInitializationStatus GetStatus() const override {
        return _gameCoordinatorInitializationStatus;
    }
    GameCoordinatorLifeCycle GetLifeCycle() const override { return _gameCoordinatorLifeCycle; }

    /// See the header comment. NullArgumentError "Object is null" for no config (nothing
    /// changes).
    void Init(const std::optional<EventKitConfig>& config) override;
    void StartLevel(std::int32_t levelId) override;
    /// NullArgumentError "Object is null" for no report (nothing changes).
    void EndLevel(const std::optional<GameReport>& report) override;
    /// Moves the life cycle, pauses level time and logs "pause_level"; nothing is sent.
    void PauseLevel() override;
    /// Moves the life cycle, resumes level time and logs "resume_level"; nothing is sent.
    void ResumeLevel() override;

    /// The drain at the end of a run (event_drain.h): the event sender's.
    bool IsIdle() const override;
    std::size_t AbortInFlightAndRequeue() override;

    /// The services Init made (nullptr before).
    Kit::EventKit::EventSender* EventSender() const { return _eventSender.get(); }
    IProtoTimeManager* ProtoTimeManager() const { return _protoTimeManager.get(); }
    const GameAnalyticsSdk& Analytics() const { return *_analytics; }

    /// "Level_" and the level number in at least five digits (3 -> Level_00003).
    static std::string ProgressionName(std::int32_t levelId);

private:
    void CheckReady() const;
    void ChangeInitializationStatus(GameCoordinatorInitializationStatus newStatus);
    void ChangeGameCoordinatorLifeCycle(GameCoordinatorLifeCycle newLifeCycle);
    void SendTalvoApplicationStartEvent();
    void SendTalvoStartLevelEvent(std::int32_t levelId);
    void SendTalvoEndLevelEvent(const GameReport& report);
    void SendProgressionStartLevelEvent(std::int32_t levelId);
    void SendProgressionEndLevelEvent(const GameReport& report);
    std::string Number(float value) const;

    std::shared_ptr<GameAnalyticsSdk> _analytics;
    std::shared_ptr<SocialSdk> _social;
    std::shared_ptr<Kit::EventKit::AttributionSdk> _attribution;
    std::string _cultureName;
    std::function<std::chrono::system_clock::time_point()> _utcNow;
    std::function<void(const Kit::EventKit::Event&)> _eventJournal;
    std::string _decimalSeparator = ".";

    pulley::Notification<GameCoordinatorInitializationStatus> OnStatusChanged;
    pulley::Notification<GameCoordinatorLifeCycle> OnGameLifeCycleChanged;
    GameCoordinatorInitializationStatus _gameCoordinatorInitializationStatus =
        GameCoordinatorInitializationStatus::Idle;
    GameCoordinatorLifeCycle _gameCoordinatorLifeCycle = GameCoordinatorLifeCycle::Idle;
    std::unique_ptr<IProtoTimeManager> _protoTimeManager;
    std::unique_ptr<Kit::EventKit::EventSender> _eventSender;
    std::optional<EventKitConfig> _config;
    std::unique_ptr<Session> _session;
};

} // namespace Talvo::PrototypeTemplate
