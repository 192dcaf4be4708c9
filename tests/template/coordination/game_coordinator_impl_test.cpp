/*
 * Drives a GameCoordinatorImpl through start-up and levels and checks what leaves it on each path:
 * status and life cycle callbacks, stored events, progression events and log lines. The fixture
 * keeps the network unreachable, so events land in a file that the tests decode, and time moves
 * only when a test steps the world. Init must succeed before any level call is accepted. One test
 * turns the network on and drains the events to a real loopback server instead.
 */
#include "base-kit/Utils/precondition.h"
#include "engine/core/log.h"
#include "event-kit/advertising_id_utils.h"
#include "event-kit/event_file.h"
#include "template/coordination/game_coordinator_impl.h"
#include "template/coordination/local_game_analytics.h"
#include "tests/template/coordination/coordination_test_support.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace Talvo::PrototypeTemplate {
namespace {

using Kit::EventKit::Event;
using Status = GameCoordinatorInitializationStatus;
using LifeCycle = GameCoordinatorLifeCycle;

const std::string kEventFile = "/data/event-storage-path-4.dat";

// InfoLines returns whole log texts, so expected lines need the same colour tag and prefix,
// character for character.
std::string Colored(const std::string& text) {
    return "<color=#FF9337FF>[TALVO][GameCoordinator] " + text + "</color>";
}

// Member order matters: the coordinator is declared last and so is destroyed first, while the
// world, the log and the two vectors its callbacks write to still exist.
struct GameCoordinatorTest : ::testing::Test {
    testing::KitWorld kit;
    std::shared_ptr<testing::FakeDevice> device = std::make_shared<testing::FakeDevice>();
    testing::FakeMarket market;
    std::shared_ptr<LocalGameAnalytics> analytics = std::make_shared<LocalGameAnalytics>();
    std::shared_ptr<LocalSocialSdk> social = std::make_shared<LocalSocialSdk>();
    pulley::ScopedLogCapture log;
    std::vector<Status> statuses;
    std::vector<LifeCycle> lifeCycles;
    std::unique_ptr<GameCoordinatorImpl> coordinator;

    GameCoordinatorTest() {
        // The cache is reached through static calls and outlives the fixture, so it is cleared
        // here and again in the destructor to keep one test's answers out of the next.
        Kit::EventKit::AdvertisingIdUtils::ClearCache();
        kit.advertising->SetAnswers(false);
        // Offline: every event is written to the event file at once, where a test reads it.
        kit.net->SetReachable(false);
        coordinator = Make("en_US");
    }
    ~GameCoordinatorTest() override { Kit::EventKit::AdvertisingIdUtils::ClearCache(); }

    // Subscribes before returning, so the statuses raised during Init are recorded too. The
    // analytics and social objects are shared with the fixture, which lets a test inspect what the
    // coordinator did with them. A second call adds to the same two vectors.
    std::unique_ptr<GameCoordinatorImpl> Make(const std::string& culture) {
        GameCoordinatorPlatform platform;
        platform.analytics = analytics;
        platform.social = social;
        platform.cultureName = culture;
        auto made = std::make_unique<GameCoordinatorImpl>(std::move(platform));
        made->SubscribeOnStatusChanged([this](Status s) { statuses.push_back(s); });
        made->SubscribeOnGameLifeCycleChanged([this](LifeCycle l) { lifeCycles.push_back(l); });
        return made;
    }
    // Empty settings leave the app keys empty and the endpoints at their local defaults; tests
    // that need another endpoint build their own config.
    EventKitConfig Config() {
        return EventKitConfig::GetPrototypeConfig(
            kit.host, device, &market, "skyqueue", "1470258369", kit.folder,
            GameCoordinatorConstants::FromSettings(pulley::Settings::Empty()));
    }
    // Decodes the whole file again on each call, so the result holds the events stored so far,
    // with the newest at the back.
    std::vector<Event> Stored() {
        return Kit::EventKit::EventFile::Decode(kit.files.ReadFile(kEventFile));
    }
    /// type => value of every stored event.
    std::vector<std::string> Payloads() {
        std::vector<std::string> payloads;
        for (const Event& event : Stored()) {
            // Both fields are dereferenced unchecked, so this works only for events that carry a
            // type and a value.
            payloads.push_back(event.Find("event_type")->AsString() + " => " +
                               event.Find("value")->AsString());
        }
        return payloads;
    }
    /// Unscaled frames of 0.25 s (exact in binary, so the times add up exactly).
    void Quarters(int count) {
        for (int i = 0; i < count; ++i) {
            kit.step.Frame(0.25);
        }
    }
    // Keeps only the coordinator's own lines at Info level; other parts of the kit may log to the
    // same capture.
    std::vector<std::string> InfoLines() const {
        std::vector<std::string> lines;
        for (const auto& line : log.Lines()) {
            if (line.level == pulley::LogLevel::Info &&
                line.text.find("[GameCoordinator]") != std::string::npos) {
                lines.push_back(line.text);
            }
        }
        return lines;
    }
};

TEST_F(GameCoordinatorTest, InitReportsLoadingThenReadyAndSendsOneApplicationStartBetween) {
    std::vector<std::string> atReady;
    // A second subscriber beside the fixture's recorder. It reads the file inside the Ready
    // callback, which proves that the event was stored before Ready was announced and not merely
    // by the end of Init.
    coordinator->SubscribeOnStatusChanged([&](Status s) {
        if (s == Status::Ready) {
            atReady = Payloads();
        }
    });
    EXPECT_EQ(coordinator->GetStatus(), Status::Idle);
    coordinator->Init(Config());
    EXPECT_EQ(statuses, (std::vector<Status>{Status::Loading, Status::Ready}));
    EXPECT_EQ(coordinator->GetStatus(), Status::Ready);
    EXPECT_EQ(
        atReady,
        (std::vector<std::string>{
            R"(application_start => {"app_key":"skyqueue","total_app_time":0.0,"total_played_time":0.0})"}));
    EXPECT_EQ(social->InitializeCount(), 1);
    EXPECT_TRUE(analytics->IsInitialized());
    EXPECT_EQ(InfoLines(), (std::vector<std::string>{Colored(
                               "application_start = app_key : skyqueue, total_app_time : 0, "
                               "total_played_time : 0")}));
    EXPECT_EQ(lifeCycles, std::vector<LifeCycle>{}) << "no level yet";
}

TEST_F(GameCoordinatorTest, ALevelEndToEndSendsThePayloadsWithTheTrackersTimes) {
    coordinator->Init(Config());
    Quarters(6); // app time 1.5 s
    coordinator->StartLevel(3);
    Quarters(4); // level 1.0 s
    coordinator->PauseLevel();
    Quarters(2); // paused: app time only
    coordinator->ResumeLevel();
    Quarters(2); // level 1.5 s, app time 3.5 s
    coordinator->EndLevel(GameReport(3, 0.0f, GameResultState::Win));

    // Hand-computed: 14 frames of 0.25 s of app time; 6 of them in the level, 2 paused.
    EXPECT_EQ(
        Payloads(),
        (std::vector<std::string>{
            R"(application_start => {"app_key":"skyqueue","total_app_time":0.0,"total_played_time":0.0})",
            R"(start_level => {"app_key":"skyqueue","levelId":3,"total_app_time":1.5,"total_played_time":0.0})",
            R"(end_level => {"app_key":"skyqueue","levelId":3,"win":true,"total_app_time":3.5,"total_played_time":1.5,"level_time":1.5})"}));
    // Resuming reports LevelStarted again, so four calls give four life cycle changes, while only
    // the start and the end of the level reach the analytics.
    EXPECT_EQ(lifeCycles, (std::vector<LifeCycle>{LifeCycle::LevelStarted, LifeCycle::LevelPaused,
                                                  LifeCycle::LevelStarted, LifeCycle::LevelEnd}));
    EXPECT_EQ(analytics->ProgressionEvents(), (std::vector<LocalGameAnalytics::ProgressionEvent>{
                                                  {GAProgressionStatus::Start, "Level_00003"},
                                                  {GAProgressionStatus::Complete, "Level_00003"}}));
    // The log differs from the payload on purpose of format: 0 instead of 0.0, True instead of
    // true, and total_level_time where the payload has level_time.
    EXPECT_EQ(InfoLines(),
              (std::vector<std::string>{
                  Colored("application_start = app_key : skyqueue, total_app_time : 0, "
                          "total_played_time : 0"),
                  Colored("start_level = app_key : skyqueue, levelId : 3, total_app_time : 1.5, "
                          "total_played_time : 0"),
                  Colored("pause_level"), Colored("resume_level"),
                  Colored("end_level = app_key : skyqueue, levelId : 3, win : True, "
                          "total_app_time : 3.5, total_played_time : 1.5, total_level_time : "
                          "1.5")}));
}

// Undefined is the odd case: the payload counts it as a win, yet the progression status stays
// Undefined. Only Lose gives a false win.
TEST_F(GameCoordinatorTest, TheResultDecidesWinAndTheProgressionStatus) {
    coordinator->Init(Config());
    const struct {
        GameResultState result;
        bool win;
        GAProgressionStatus status;
    } cases[] = {{GameResultState::Win, true, GAProgressionStatus::Complete},
                 {GameResultState::Lose, false, GAProgressionStatus::Fail},
                 {GameResultState::Undefined, true, GAProgressionStatus::Undefined}};
    for (const auto& c : cases) {
        // Each pass starts its own level, so the event at the back of the file and the newest
        // progression event belong to this row.
        coordinator->StartLevel(0);
        coordinator->EndLevel(GameReport(0, 0.0f, c.result));
        const Event last = Stored().back();
        EXPECT_THAT(last.Find("value")->AsString(),
                    ::testing::HasSubstr(std::string("\"win\":") + (c.win ? "true" : "false")));
        EXPECT_EQ(analytics->ProgressionEvents().back(),
                  (LocalGameAnalytics::ProgressionEvent{c.status, "Level_00000"}));
    }
    const auto before = analytics->ProgressionEvents().size();
    // The cast makes a value that matches none of the three cases above. Comparing the count with
    // the one taken before shows that no progression event was added.
    coordinator->EndLevel(GameReport(0, 0.0f, static_cast<GameResultState>(7)));
    EXPECT_EQ(analytics->ProgressionEvents().size(), before) << "an unknown result sends none";
}

// Five digits are a minimum, not a width: 123456 is not cut. The minus sign does not count towards
// them, so -3 becomes -00003.
TEST_F(GameCoordinatorTest, ProgressionNamesHaveAtLeastFiveDigits) {
    EXPECT_EQ(GameCoordinatorImpl::ProgressionName(0), "Level_00000");
    EXPECT_EQ(GameCoordinatorImpl::ProgressionName(3), "Level_00003");
    EXPECT_EQ(GameCoordinatorImpl::ProgressionName(123456), "Level_123456");
    EXPECT_EQ(GameCoordinatorImpl::ProgressionName(-3), "Level_-00003");
}

TEST_F(GameCoordinatorTest, LevelZeroIsSentAsZero) {
    coordinator->Init(Config());
    coordinator->StartLevel(0);
    // The comma in the expected text matters: it shows that the number ends after the 0, so 0.0
    // would not match. It also shows that a zero is not left out as a default value.
    EXPECT_THAT(Stored().back().Find("value")->AsString(), ::testing::HasSubstr("\"levelId\":0,"));
}

TEST_F(GameCoordinatorTest, FloatsAreWrittenAsTheSaveFileWritesThem) {
    // Totals left by an earlier run: 1/3 as a 32-bit float needs 9 digits to read back.
    auto stream = kit.files.OpenForWrite("/data/protoTimeManager_data.data");
    stream->Write(R"({"total_app_time":0.333333343,"total_played_time":100.0})");
    stream->Close();
    // The culture is given at construction, so the fixture's en_US coordinator has to be replaced.
    // The totals file is already in place by then.
    coordinator = Make("fr_FR");
    coordinator->Init(Config());
    // The payload keeps the decimal point and all nine digits under fr_FR; the culture reaches
    // only the log line below.
    EXPECT_EQ(
        Payloads()[0],
        R"(application_start => {"app_key":"skyqueue","total_app_time":0.333333343,"total_played_time":100.0})");
    // The log uses the general format with 7 digits and the culture's separator.
    EXPECT_EQ(InfoLines()[0], Colored("application_start = app_key : skyqueue, total_app_time : "
                                      "0,3333333, total_played_time : 100"));
}

// No level was started, yet after Init both calls are accepted and raise their life cycle. The
// event file and the analytics stay as they were.
TEST_F(GameCoordinatorTest, PauseAndResumeSendNothing) {
    coordinator->Init(Config());
    const std::size_t stored = Stored().size();
    coordinator->PauseLevel();
    coordinator->ResumeLevel();
    EXPECT_EQ(Stored().size(), stored);
    EXPECT_TRUE(analytics->ProgressionEvents().empty());
    EXPECT_EQ(lifeCycles,
              (std::vector<LifeCycle>{LifeCycle::LevelPaused, LifeCycle::LevelStarted}));
}

// Starting the same level twice raises LevelStarted twice, so a subscriber must expect repeated
// values and cannot treat each callback as a change.
TEST_F(GameCoordinatorTest, EveryCallRaisesTheLifeCycleEvenWithoutChange) {
    coordinator->Init(Config());
    coordinator->StartLevel(1);
    coordinator->StartLevel(1);
    EXPECT_EQ(lifeCycles,
              (std::vector<LifeCycle>{LifeCycle::LevelStarted, LifeCycle::LevelStarted}));
    EXPECT_EQ(coordinator->GetLifeCycle(), LifeCycle::LevelStarted);
}

TEST_F(GameCoordinatorTest, OnIosTrackingTransparencyIsAskedBeforeApplicationStart) {
    // Only the fake device claims to be iOS. The tracking call itself still logs its warning here,
    // and that warning is the trace the test looks for.
    device->runtimeType = Kit::BaseKit::RuntimeType::Ios;
    coordinator->Init(Config());
    // Positions are stored as index + 1, so 0 is left to mean "not found" even if the line is the
    // first in the log.
    std::size_t warning = 0;
    std::size_t start = 0;
    for (std::size_t i = 0; i < log.Lines().size(); ++i) {
        if (log.Lines()[i].text == "ATT is currently only supported on iOs") {
            warning = i + 1;
        }
        if (log.Lines()[i].text.find("application_start = ") != std::string::npos) {
            start = i + 1;
        }
    }
    ASSERT_NE(warning, 0u) << "EnableTrackingTransparency(true) was called";
    EXPECT_LT(warning, start);
    EXPECT_EQ(log.Count(pulley::LogLevel::Warning), 1u) << "once";
}

TEST_F(GameCoordinatorTest, OnAndroidTrackingTransparencyIsNeverAsked) {
    coordinator->Init(Config());
    EXPECT_FALSE(log.Contains(pulley::LogLevel::Warning, "ATT"));
    EXPECT_FALSE(log.Contains(pulley::LogLevel::Warning, "App Tracking Transparency"));
}

TEST_F(GameCoordinatorTest, RefusesNullsASecondInitAndLevelCallsBeforeInit) {
    using Kit::BaseKit::Utils::NullArgumentError;
    // The null is refused before Loading is announced, so the coordinator stays usable and the
    // valid Init further down succeeds.
    EXPECT_THROW(coordinator->Init(std::nullopt), NullArgumentError);
    EXPECT_TRUE(statuses.empty()) << "nothing changes";
    EXPECT_THROW(coordinator->StartLevel(0), std::logic_error);
    EXPECT_THROW(coordinator->EndLevel(GameReport(0, 0.0f, GameResultState::Win)),
                 std::logic_error);
    EXPECT_THROW(coordinator->PauseLevel(), std::logic_error);
    EXPECT_TRUE(lifeCycles.empty());
    coordinator->Init(Config());
    EXPECT_THROW(coordinator->EndLevel(std::nullopt), NullArgumentError);
    // A plain try block is used because the message is checked as well as the type. FAIL records
    // the failure and returns from the test, so reaching it is not mistaken for the expected
    // exception.
    try {
        coordinator->Init(Config());
        FAIL();
    } catch (const std::logic_error& error) {
        EXPECT_STREQ(error.what(), "GameCoordinator already Init");
    }
    // Still one Loading and one Ready: neither the refused null nor the second Init raised a
    // status.
    EXPECT_EQ(statuses, (std::vector<Status>{Status::Loading, Status::Ready}));
}

TEST_F(GameCoordinatorTest, AFailingStartUpPropagatesAndStaysLoading) {
    pulley::DeviceServerDefinition noPackage = Kit::EventKit::testing::TestDevice();
    // Without a package identifier the start-up throws part way, after Loading was announced.
    // Ready never follows, so level calls are still refused as they are before Init.
    noPackage.application.packageIdentifier.reset();
    testing::KitWorld bare(pulley::Settings::Empty(), std::move(noPackage));
    const EventKitConfig config = EventKitConfig::GetPrototypeConfig(
        bare.host, device, &market, "skyqueue", "1470258369", bare.folder,
        GameCoordinatorConstants::FromSettings(pulley::Settings::Empty()));
    EXPECT_THROW(coordinator->Init(config), std::runtime_error);
    EXPECT_EQ(coordinator->GetStatus(), Status::Loading);
    EXPECT_THROW(coordinator->StartLevel(0), std::logic_error);
    coordinator.reset(); // before the world it used goes
}

TEST_F(GameCoordinatorTest, DrainsItsEventSender) {
    pulley::testing::LoopbackHttpServer server;
    pulley::Settings settings = pulley::Settings::Empty();
    settings.Set("EventsUrlProdWw", server.Url("/ev"));
    // Must come before Init, so that application_start goes towards the server and not straight
    // into the event file as in the other tests.
    kit.net->SetReachable(true);
    coordinator->Init(EventKitConfig::GetPrototypeConfig(
        kit.host, device, &market, "skyqueue", "1470258369", kit.folder,
        GameCoordinatorConstants::FromSettings(settings)));
    EXPECT_FALSE(coordinator->IsIdle()) << "application_start waits for its batch";
    // The callback steps the world while the drain waits, since the fixture's time does not move
    // by itself.
    const Kit::EventKit::DrainResult result =
        Kit::EventKit::DrainEvents(*coordinator, kit.world.GetClock(), [&] { kit.step.Frame(); });
    EXPECT_TRUE(result.idle);
    // An assertion that stops the test, because the next line reads the first request and needs it
    // to exist.
    ASSERT_EQ(server.RequestCount(), 1u);
    EXPECT_THAT(server.Requests()[0].body,
                ::testing::HasSubstr("\"event_type\":\"application_start\""));
}

} // namespace
} // namespace Talvo::PrototypeTemplate
