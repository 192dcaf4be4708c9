/*
 * Drives the reporting services through one object: Init builds them in a fixed order, and the
 * level calls then fan out to them. A level call checks the status, stores and raises the new life
 * cycle, and updates the play-time tracker. Starting and ending a level also read the tracker's
 * totals into a JSON event for the event sender, write the same figures to the log, and pass a
 * progression event to the analytics SDK. The tracker, session and sender exist from Init until
 * the destructor, and the configuration they are built from is kept alongside them.
 */
#include "template/coordination/game_coordinator_impl.h"

#include "base-kit/Utils/precondition.h"
#include "engine/core/json_writer.h"
#include "engine/device/number_format.h"
#include "template/coordination/local_game_analytics.h"
#include "template/progress/logger.h"
#include "template/progress/proto_time_manager_impl.h"

#include <stdexcept>

namespace Talvo::PrototypeTemplate {

namespace {

using Kit::BaseKit::Utils::Precondition;

// 32-bit floats in the general format keep 7 significant digits.
constexpr int kFloatDigits = 7;

} // namespace

const LoggerSettings& GameCoordinatorImpl::LogSettings() {
    // Built on the first call and shared by the log lines of all instances, so the returned
    // reference stays valid.
    static const LoggerSettings settings("GameCoordinator",
                                         LoggerSettings::ColorFromBytes(255, 147, 55, 255));
    return settings;
}

// Analytics and social fall back to local implementations here, so neither pointer is null
// afterwards and Init can call them unchecked. Attribution, clock and journal may stay empty; Init
// hands them to the event sender as they are.
GameCoordinatorImpl::GameCoordinatorImpl(GameCoordinatorPlatform platform)
    : _analytics(platform.analytics ? std::move(platform.analytics)
                                    : std::make_shared<LocalGameAnalytics>())
    , _social(platform.social ? std::move(platform.social) : std::make_shared<LocalSocialSdk>())
    , _attribution(std::move(platform.attribution))
    , _cultureName(std::move(platform.cultureName))
    , _utcNow(std::move(platform.utcNow))
    , _eventJournal(std::move(platform.eventJournal)) {}

// The sender and the pinger stop their routines before the tracker and the configuration go.
GameCoordinatorImpl::~GameCoordinatorImpl() {
    // The explicit order matters: members are destroyed in reverse order of declaration, which
    // would remove _config before _eventSender and _protoTimeManager. Resetting a service that
    // Init never made does nothing.
    _eventSender.reset();
    _session.reset();
    _protoTimeManager.reset();
}

pulley::SubscriptionId
GameCoordinatorImpl::SubscribeOnStatusChanged(GameCoordinatorInitializationStatusEvents handler) {
    return OnStatusChanged.Subscribe(std::move(handler));
}

bool GameCoordinatorImpl::UnsubscribeOnStatusChanged(pulley::SubscriptionId id) {
    return OnStatusChanged.Unsubscribe(id);
}

pulley::SubscriptionId
GameCoordinatorImpl::SubscribeOnGameLifeCycleChanged(GameCoordinatorLifeCycleEvents handler) {
    return OnGameLifeCycleChanged.Subscribe(std::move(handler));
}

bool GameCoordinatorImpl::UnsubscribeOnGameLifeCycleChanged(pulley::SubscriptionId id) {
    return OnGameLifeCycleChanged.Unsubscribe(id);
}

void GameCoordinatorImpl::ChangeInitializationStatus(
    GameCoordinatorInitializationStatus newStatus) {
    // The status is stored before the handlers run, so a handler that calls GetStatus sees the
    // value it was passed. The life cycle below follows the same order.
    _gameCoordinatorInitializationStatus = newStatus;
    OnStatusChanged.Invoke(newStatus);
}

void GameCoordinatorImpl::ChangeGameCoordinatorLifeCycle(GameCoordinatorLifeCycle newLifeCycle) {
    _gameCoordinatorLifeCycle = newLifeCycle;
    OnGameLifeCycleChanged.Invoke(newLifeCycle);
}

void GameCoordinatorImpl::CheckReady() const {
    // Loading is refused as well as Idle, so a level call made from a handler of the Loading
    // status throws.
    if (_gameCoordinatorInitializationStatus != GameCoordinatorInitializationStatus::Ready) {
        throw std::logic_error(std::string(NotInitMessage));
    }
}

void GameCoordinatorImpl::Init(const std::optional<EventKitConfig>& config) {
    Precondition::CheckNotNull(config);
    // The status leaves Idle before any service is made, so an Init that failed halfway cannot be
    // repeated on this object: the next call ends here.
    if (_gameCoordinatorInitializationStatus != GameCoordinatorInitializationStatus::Idle) {
        throw std::logic_error(std::string(AlreadyInitMessage));
    }
    // EventKitConfig has const members and cannot be assigned, so the copy is constructed in
    // place. The services below are built from this copy, not from the caller's object.
    _config.emplace(*config);
    // Fixed once for the life of the coordinator; a later change of the process culture does not
    // alter the log lines.
    _decimalSeparator = pulley::DecimalSeparatorOf(
        _cultureName.empty() ? pulley::CurrentCultureName() : _cultureName);
    ChangeInitializationStatus(GameCoordinatorInitializationStatus::Loading);

    _social->Initialize();
    _analytics->Initialize();

    // The tracker has to exist before application_start is sent, because that event reads both of
    // its totals.
    _protoTimeManager = std::make_unique<ProtoTimeManagerImpl>(_config->Host, _config->DataFolder);
    _protoTimeManager->StartTrackingAppTime();

    _session = std::make_unique<Session>(_config->Host, _config->DeviceManager,
                                         _config->InstallationIdProvider, _config->Constants);
    _session->StartPing();

    Kit::EventKit::EventSenderPlatform platform(_config->DataFolder);
    platform.attribution = _attribution;
    platform.utcNow = _utcNow;
    platform.journal = _eventJournal;
    // The platform is moved into the sender, so it must be filled in completely before this line.
    _eventSender = std::make_unique<Kit::EventKit::EventSender>(
        _config->Host, _config->DeviceManager, std::move(platform));
    _eventSender->Initialize(_config->InstallationIdProvider, _config->Prod, _config->WwConfig,
                             _config->AttributionDevKey, _config->EventURL, _config->XAppKey,
                             _config->IosAppId);

    if (_config->DeviceManager->GetRuntimeType() == Kit::BaseKit::RuntimeType::Ios) {
        _eventSender->EnableTrackingTransparency(true);
    }
    // Sent while the status is still Loading, which works because this method does not go through
    // CheckReady. Ready is raised last, so its handlers find all services made and may start a
    // level at once.
    SendTalvoApplicationStartEvent();
    ChangeInitializationStatus(GameCoordinatorInitializationStatus::Ready);
}

void GameCoordinatorImpl::StartLevel(std::int32_t levelId) {
    CheckReady();
    // Handlers of the life cycle run before level time starts and before anything is sent; an
    // exception leaving this call would skip both.
    ChangeGameCoordinatorLifeCycle(GameCoordinatorLifeCycle::LevelStarted);
    _protoTimeManager->StartTrackingLevelTime();
    SendTalvoStartLevelEvent(levelId);
    SendProgressionStartLevelEvent(levelId);
}

void GameCoordinatorImpl::EndLevel(const std::optional<GameReport>& report) {
    // The report is checked before the status, so a missing report gives the null error even when
    // Init has not run.
    Precondition::CheckNotNull(report);
    CheckReady();
    ChangeGameCoordinatorLifeCycle(GameCoordinatorLifeCycle::LevelEnd);
    // Level time is stopped before the events are built, since the end_level payload reads
    // LevelTime afterwards.
    _protoTimeManager->StopTrackingLevelTime();
    SendTalvoEndLevelEvent(*report);
    SendProgressionEndLevelEvent(*report);
}

void GameCoordinatorImpl::PauseLevel() {
    CheckReady();
    ChangeGameCoordinatorLifeCycle(GameCoordinatorLifeCycle::LevelPaused);
    _protoTimeManager->PauseTrackingLevelTime();
    Logger::Log("pause_level", LogLevel::Verbose, LogSettings());
}

void GameCoordinatorImpl::ResumeLevel() {
    CheckReady();
    // Resuming reports LevelStarted again, so a life-cycle handler cannot tell a resume from a new
    // level by the value alone.
    ChangeGameCoordinatorLifeCycle(GameCoordinatorLifeCycle::LevelStarted);
    _protoTimeManager->ResumeTrackingLevelTime();
    Logger::Log("resume_level", LogLevel::Verbose, LogSettings());
}

std::string GameCoordinatorImpl::Number(float value) const {
    // Used for log text alone. With a comma as separator 12.5 is logged as 12,5, while the
    // payload's numbers go through JsonWriter and do not use _decimalSeparator.
    return pulley::FormatGeneralNumber(value, kFloatDigits, _decimalSeparator);
}

void GameCoordinatorImpl::SendTalvoApplicationStartEvent() {
    // Read once into locals, so that the payload and the log line carry the same figures. The two
    // level events do likewise.
    const float appTime = _protoTimeManager->TotalAppTime();
    const float playedTime = _protoTimeManager->TotalPlayedTime();
    pulley::JsonWriter json;
    json.BeginObject();
    json.Key("app_key");
    json.String(_config->PrototypeKey);
    json.Key("total_app_time");
    json.Float32(appTime);
    json.Key("total_played_time");
    json.Float32(playedTime);
    json.EndObject();
    _eventSender->SendEvent("application_start", json.Text());
    Logger::Log("application_start = app_key : " + _config->PrototypeKey + ", " +
                    "total_app_time : " + Number(appTime) + ", " +
                    "total_played_time : " + Number(playedTime),
                LogLevel::Verbose, LogSettings());
}

void GameCoordinatorImpl::SendTalvoStartLevelEvent(std::int32_t levelId) {
    const float appTime = _protoTimeManager->TotalAppTime();
    const float playedTime = _protoTimeManager->TotalPlayedTime();
    pulley::JsonWriter json;
    json.BeginObject();
    json.Key("app_key");
    json.String(_config->PrototypeKey);
    json.Key("levelId");
    json.Int(levelId);
    json.Key("total_app_time");
    json.Float32(appTime);
    json.Key("total_played_time");
    json.Float32(playedTime);
    json.EndObject();
    _eventSender->SendEvent("start_level", json.Text());
    Logger::Log("start_level = app_key : " + _config->PrototypeKey + ", " + "levelId : " +
                    std::to_string(levelId) + ", " + "total_app_time : " + Number(appTime) + ", " +
                    "total_played_time : " + Number(playedTime),
                LogLevel::Verbose, LogSettings());
}

void GameCoordinatorImpl::SendTalvoEndLevelEvent(const GameReport& report) {
    // Undefined therefore counts as a win in this payload, while the progression event for the
    // same report is sent as Undefined.
    const bool win = report.Result != GameResultState::Lose;
    const float appTime = _protoTimeManager->TotalAppTime();
    const float playedTime = _protoTimeManager->TotalPlayedTime();
    const float levelTime = _protoTimeManager->LevelTime();
    pulley::JsonWriter json;
    json.BeginObject();
    json.Key("app_key");
    json.String(_config->PrototypeKey);
    json.Key("levelId");
    json.Int(report.LevelId);
    json.Key("win");
    json.Bool(win);
    json.Key("total_app_time");
    json.Float32(appTime);
    json.Key("total_played_time");
    json.Float32(playedTime);
    json.Key("level_time");
    json.Float32(levelTime);
    json.EndObject();
    _eventSender->SendEvent("end_level", json.Text());
    // The log says total_level_time where the payload says level_time.
    Logger::Log("end_level = app_key : " + _config->PrototypeKey + ", " + "levelId : " +
                    std::to_string(report.LevelId) + ", " + "win : " + (win ? "True" : "False") +
                    ", " + "total_app_time : " + Number(appTime) + ", " + "total_played_time : " +
                    Number(playedTime) + ", " + "total_level_time : " + Number(levelTime),
                LogLevel::Verbose, LogSettings());
}

std::string GameCoordinatorImpl::ProgressionName(std::int32_t levelId) {
    // Widened to 64 bits because the lowest 32-bit value, -2147483648, has no positive counterpart
    // in 32 bits.
    const std::int64_t value = levelId;
    std::string digits = std::to_string(value < 0 ? -value : value);
    // Zeros pad the digits and the sign is added afterwards, so it takes none of the five places:
    // 3 gives Level_00003, -12 gives Level_-00012, and 123456 stays Level_123456.
    if (digits.size() < 5) {
        digits.insert(0, 5 - digits.size(), '0');
    }
    return std::string("Level_") + (value < 0 ? "-" : "") + digits;
}

void GameCoordinatorImpl::SendProgressionStartLevelEvent(std::int32_t levelId) {
    _analytics->AddProgressionEvent(GAProgressionStatus::Start, ProgressionName(levelId));
}

void GameCoordinatorImpl::SendProgressionEndLevelEvent(const GameReport& report) {
    switch (report.Result) {
    case GameResultState::Win:
        _analytics->AddProgressionEvent(GAProgressionStatus::Complete,
                                        ProgressionName(report.LevelId));
        break;
    case GameResultState::Lose:
        _analytics->AddProgressionEvent(GAProgressionStatus::Fail, ProgressionName(report.LevelId));
        break;
    case GameResultState::Undefined:
        _analytics->AddProgressionEvent(GAProgressionStatus::Undefined,
                                        ProgressionName(report.LevelId));
        break;
    default:
        break; // another value sends nothing
    }
}

bool GameCoordinatorImpl::IsIdle() const {
    // Before Init has made a sender there is nothing to drain, so this reports idle and the abort
    // below returns 0.
    return !_eventSender || _eventSender->IsIdle();
}

std::size_t GameCoordinatorImpl::AbortInFlightAndRequeue() {
    return _eventSender ? _eventSender->AbortInFlightAndRequeue() : 0;
}

} // namespace Talvo::PrototypeTemplate
