/*
 * Drives an event sender frame by frame on a simulated clock and an in-memory file system, while
 * its posts go over real HTTP to loopback servers. A sent event is written to the event file, then
 * waits either in the pending queue (network reachable) or in the persisted queue (unreachable). A
 * send job 1.5 s after the last online event takes both queues into one batch, and the server's
 * answer decides whether the batch leaves the file or returns to the persisted queue. The tests
 * observe this from several sides: the sender's queues, the decoded file, the received bodies and
 * the captured log. The cached advertising id outlives a sender, so the rig clears it before and
 * after each test.
 */
#include "base-kit/Utils/precondition.h"
#include "engine/core/files.h"
#include "engine/core/log.h"
#include "event-kit/advertising_id_utils.h"
#include "event-kit/event_file.h"
#include "event-kit/event_sender.h"
#include "event-kit/local_attribution_sdk.h"
#include "tests/event-kit/event_kit_test_support.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <httplib.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <mutex>
#include <thread>

namespace Talvo::Kit::EventKit {
namespace {

using pulley::testing::CannedResponse;
using pulley::testing::LoopbackHttpServer;
using pulley::testing::RecordedRequest;
using testing::KitWorld;

// Also written out by hand in the expected body of the first test, so a change here has to be made
// there too. The same holds for the attribution id below.
const std::string kIid = "0f8fad5b-d9cb-469f-a165-70867728950e";
const std::string kAttributionId = "4bc2c1b6-8f3a-4a34-9d4f-2f0b6a1a7c11";
// The tests read and write this path directly, beside the sender, so it must match the path the
// sender derives from the data folder.
const std::string kFile = "/data/event-storage-path-4.dat";
// 2023-11-14 22:13:20.123 UTC, 0.9 ms later: "local_ts_millis" drops the 0.9.
const auto kUtc =
    std::chrono::system_clock::time_point(std::chrono::microseconds(1700000000123900));

// A sender on a loopback server, with the world it runs in (EventSenderTest, or one per case of
// a table).
struct SenderRig {
    // Declaration order matters: the attribution SDK is built from kit.folder, and because members
    // are destroyed in reverse, the sender goes before the server and the world it was using.
    KitWorld kit;
    LoopbackHttpServer server;
    std::shared_ptr<testing::FakeDevice> device = std::make_shared<testing::FakeDevice>();
    std::shared_ptr<LocalAttributionSdk> attribution =
        std::make_shared<LocalAttributionSdk>(kit.folder, [] { return kAttributionId; });
    // Null until a test calls Init or assigns the result of Make. UntilIdle dereferences it
    // without a check.
    std::unique_ptr<EventSender> sender;
    pulley::ScopedLogCapture log;

    // The advertising id cache is static, so a value left by an earlier test in this process would
    // be answered at once and put an extra event into the queue. Clearing at both ends keeps tests
    // independent of their order.
    SenderRig() {
        AdvertisingIdUtils::ClearCache();
        kit.advertising->SetAnswers(false); // the advertising id has tests of its own
    }
    ~SenderRig() { AdvertisingIdUtils::ClearCache(); }
    SenderRig(const SenderRig&) = delete;
    SenderRig& operator=(const SenderRig&) = delete;

    // Builds a sender but does not initialize it, so a test can check the uninitialized state or
    // pass its own arguments. The fixed clock gives each event the same "local_ts_millis". Two
    // senders made here share one attribution object, and so one list of recorded calls.
    std::unique_ptr<EventSender> Make() {
        EventSenderPlatform platform(kit.folder);
        platform.attribution = attribution;
        platform.utcNow = [] { return kUtc; };
        return std::make_unique<EventSender>(kit.host, device, std::move(platform));
    }
    // The generator stands in for a random id, which makes the "installation_id" field
    // predictable.
    std::shared_ptr<Kit::BaseKit::InstallationIdProvider> Provider() {
        return std::make_shared<Kit::BaseKit::InstallationIdProvider>(kit.folder,
                                                                      [] { return kIid; });
    }
    // `prod` decides whether the server's URL is logged: Init(false) logs it, Init(true) does not.
    // The third string is the one that comes back in the X-App-Key header.
    void Init(bool prod = true) {
        sender = Make();
        sender->Initialize(Provider(), prod, true, "AbCdEfGhIjKlMnOpQrStUv", server.Url("/ev"),
                           "app-key-64", "1470258369");
    }
    // Both halves are needed. A post that has just started may not have reached the server's
    // thread yet, and one that has finished is no longer in flight.
    bool Posted() const { return kit.net->InFlightCount() > 0 || server.RequestCount() > 0; }
    // Idle means no send job scheduled and no post in flight; events may still be waiting in a
    // queue. A failed ASSERT returns from this helper only, so the calling test carries on with
    // its next line.
    void UntilIdle() {
        ASSERT_TRUE(kit.StepUntil([&] { return sender->IsIdle(); }, 3000));
    }
    /// The "event_type"/"value" of each event of each body the server received.
    std::vector<std::vector<std::string>> Batches() const {
        // One entry per request in order of arrival, so a batch that is retried appears once for
        // each attempt. Tests that expect failures first therefore look at back().
        std::vector<std::vector<std::string>> batches;
        for (const RecordedRequest& request : server.Requests()) {
            std::vector<std::string> batch;
            const nlohmann::ordered_json body = nlohmann::ordered_json::parse(request.body);
            for (const auto& event : body["events"]) {
                batch.push_back(event["event_type"].get<std::string>() + "/" +
                                event["value"].get<std::string>());
            }
            batches.push_back(batch);
        }
        return batches;
    }
    // Decodes the file afresh on each call, independently of the sender's queues, so comparing it
    // with PersistedEvents() checks two separate copies.
    std::vector<Event> Stored() { return EventFile::Decode(kit.files.ReadFile(kFile)); }
    /// The "value" of each event in the event file, oldest first.
    std::vector<std::string> StoredValues() {
        std::vector<std::string> values;
        for (const Event& event : Stored()) {
            // Find's result is dereferenced unchecked: an event without a "value" field must not
            // get this far.
            values.push_back(event.Find("value")->AsString());
        }
        return values;
    }
};

// Inheriting the rig lets TEST_F bodies use kit, server and sender as their own members. Table
// tests build a SenderRig per case instead, so that no queue, file or log line carries over.
struct EventSenderTest : ::testing::Test, SenderRig {};

TEST_F(EventSenderTest, EnrichesAnEventAndPostsItInOneBatch) {
    // The coordinator's way: initialise once, then send a type and a JSON text value.
    Init();
    // The value is JSON text but travels as a plain string, which is why its quotes are escaped in
    // the expected body instead of forming a nested object.
    sender->SendEvent("end_level", R"({"levelId":0,"win":true})");
    ASSERT_EQ(sender->PendingEvents().size(), 1u);
    UntilIdle();
    ASSERT_EQ(server.RequestCount(), 1u);
    // Hand-written: the common fields in order, with their kinds; 1700000000123.9 ms truncated.
    EXPECT_EQ(server.Requests()[0].body,
              R"({"events":[{"event_type":"end_level","value":"{\"levelId\":0,\"win\":true}",)"
              R"("installation_id":"0f8fad5b-d9cb-469f-a165-70867728950e",)"
              R"("local_ts_millis":1700000000123,"online":true,"vendor_id":"android-vendor-id",)"
              R"("attribution_id":"4bc2c1b6-8f3a-4a34-9d4f-2f0b6a1a7c11","os_version":"30"}]})");
    EXPECT_EQ(server.Requests()[0].Header("X-App-Key"), "app-key-64");
    EXPECT_TRUE(sender->PendingEvents().empty());
}

// A frame is 0.1 s, so the events fall at 0.0, 0.5 and 1.0 s. Each one restarts the 1.5 s wait,
// and the post leaves at 2.5 s. Were the wait counted from the first event, the post would leave
// at 1.5 s and fail the loop below.
TEST_F(EventSenderTest, ThreeEventsHalfASecondApartGiveOnePostOneAndAHalfSecondsAfterTheThird) {
    Init();
    sender->SendEvent("a", "1");
    kit.step.Frames(5);
    sender->SendEvent("b", "2");
    kit.step.Frames(5);
    sender->SendEvent("c", "3");
    const double third = kit.Now();
    for (int frame = 1; frame <= 14; ++frame) { // 0.1 s to 1.4 s after the third
        kit.step.Frame();
        ASSERT_FALSE(Posted()) << "at " << kit.Now();
    }
    kit.step.Frame();
    // The tolerance absorbs floating-point rounding, since 0.1 has no exact binary form.
    EXPECT_NEAR(kit.Now(), third + 1.5, 1e-9);
    EXPECT_EQ(kit.net->InFlightCount(), 1u) << "posted in this frame";
    UntilIdle();
    EXPECT_EQ(Batches(), (std::vector<std::vector<std::string>>{{"a/1", "b/2", "c/3"}}));
}

// Events come 1.0 s apart, less than the 1.5 s wait, so each one postpones the job again. The ten
// events then leave together once the stream stops.
TEST_F(EventSenderTest, AStreamWithoutPausesPostsNothingWhileItLasts) {
    Init();
    for (int i = 0; i < 10; ++i) {
        sender->SendEvent("tick", std::to_string(i));
        kit.step.Frames(10);
        ASSERT_FALSE(Posted()) << "event " << i;
    }
    UntilIdle();
    ASSERT_EQ(Batches().size(), 1u);
    EXPECT_EQ(Batches()[0].size(), 10u);
}

TEST_F(EventSenderTest, AnOfflineEventIsStoredAtOnceAndLeavesAfterTheNextOnlineOne) {
    Init();
    // Taken after Init so that the counts below are relative and don't depend on what
    // initialization itself may have built.
    const std::uint64_t built = sender->EventsBuilt();
    kit.net->SetReachable(false);
    sender->SendEvent("offline", "1");
    ASSERT_EQ(Stored().size(), 1u) << "written to the file at once";
    EXPECT_EQ(sender->EventsBuilt(), built + 1) << "a persisted event counts as built";
    // The flag records the network state at the moment of sending. It is part of the stored event
    // and is not worked out again at delivery.
    EXPECT_EQ(*Stored()[0].Find("online"), EventValue(false));
    // 3 s, twice the wait of a send job, so a job wrongly scheduled by the offline event would
    // have run by now.
    kit.step.Frames(30);
    EXPECT_FALSE(Posted()) << "a stored event schedules nothing";
    kit.net->SetReachable(true);
    sender->SendEvent("online", "2");
    EXPECT_EQ(sender->EventsBuilt(), built + 2);
    UntilIdle();
    EXPECT_EQ(Batches(), (std::vector<std::vector<std::string>>{{"online/2", "offline/1"}}))
        << "the in-memory events first, then the stored ones";
    EXPECT_TRUE(Stored().empty()) << "the file is emptied when the batch is delivered";
}

// Values 0 to 300 make 301 events, one over the bound. The queue drops from the front, which
// leaves 1 to 300 in both the file and memory.
TEST_F(EventSenderTest, ThePersistedQueueKeepsTheNewestThreeHundred) {
    Init();
    kit.net->SetReachable(false);
    for (int i = 0; i < 301; ++i) {
        sender->SendEvent("e", std::to_string(i));
    }
    const std::vector<Event> stored = Stored();
    ASSERT_EQ(stored.size(), 300u);
    EXPECT_EQ(stored.front().Find("value")->AsString(), "1") << "event 0 was dropped";
    EXPECT_EQ(stored.back().Find("value")->AsString(), "300");
    EXPECT_EQ(sender->PersistedEvents().size(), 300u);
}

// The job runs at 1.5 s, within the 20 frames, finds no network and leaves the event in the
// pending queue. The second event schedules a new job, and since both events are pending they go
// out in the order they were sent. An event from the persisted queue would have come after
// "second".
TEST_F(EventSenderTest, WhenTheNetworkDropsBeforeTheJobTheEventWaitsInMemory) {
    Init();
    sender->SendEvent("first", "1");
    kit.net->SetReachable(false);
    kit.step.Frames(20);
    EXPECT_FALSE(Posted());
    EXPECT_EQ(sender->PendingEvents().size(), 1u);
    EXPECT_TRUE(sender->PersistedEvents().empty()) << "not moved to the persisted queue";
    EXPECT_EQ(Stored().size(), 1u) << "but in the file since it was handed over";
    kit.net->SetReachable(true);
    sender->SendEvent("second", "2");
    UntilIdle();
    EXPECT_EQ(Batches(), (std::vector<std::vector<std::string>>{{"first/1", "second/2"}}));
}

TEST_F(EventSenderTest, LocalTimestampDropsThePartBelowAMillisecond) {
    // 1700000000123.9 ms after the epoch: 17000000001239000 ticks of 100 ns (an even number,
    // exact in a double); divided by ten thousand and truncated: 1700000000123.
    EXPECT_EQ(EventSender::LocalTimestampMillis(kUtc), 1700000000123);
    // The epoch itself gives zero, so no offset is added to the conversion.
    EXPECT_EQ(EventSender::LocalTimestampMillis(std::chrono::system_clock::time_point{}), 0);
}

TEST_F(EventSenderTest, RefusesUseBeforeInitializeAndASecondInitialize) {
    sender = Make();
    try {
        sender->SendEvent("a", "b");
        // FAIL() records the failure and returns from the test; it doesn't throw, so the catch
        // block below cannot hide it.
        FAIL();
    } catch (const std::logic_error& error) {
        EXPECT_STREQ(error.what(), "Game Event Sender is not yet initialized, please call "
                                   "`initialize()` before any other call");
    }
    EXPECT_THROW(sender->AddInterceptor(nullptr), std::logic_error);
    sender->Initialize(Provider(), true, true, "key", server.Url("/ev"), "k", "i");
    try {
        sender->Initialize(Provider(), true, true, "key", server.Url("/ev"), "k", "i");
        FAIL();
    } catch (const std::logic_error& error) {
        EXPECT_STREQ(error.what(), "Initialize can't be called twice");
    }
    // 2 s is longer than the wait of a send job: the refused SendEvent left nothing behind that
    // initialization could later post.
    kit.step.Frames(20);
    EXPECT_EQ(server.RequestCount(), 0u);
}

// Both nulls are refused before any state changes: the queue, the built count and the job schedule
// stay as they were.
TEST_F(EventSenderTest, ANullTypeOrValueQueuesNothing) {
    Init();
    const std::uint64_t built = sender->EventsBuilt();
    EXPECT_THROW(sender->SendEvent(std::nullopt, "v"), Kit::BaseKit::Utils::NullArgumentError);
    EXPECT_THROW(sender->SendEvent("t", std::nullopt), Kit::BaseKit::Utils::NullArgumentError);
    EXPECT_TRUE(sender->PendingEvents().empty());
    EXPECT_EQ(sender->EventsBuilt(), built) << "a refused event is not counted";
    EXPECT_FALSE(sender->IsSendJobScheduled());
}

struct PutField : EventInterceptor {
    std::string name;
    explicit PutField(std::string n)
        : name(std::move(n)) {}
    // Builder::Put throws if the name is already present, so running the same instance twice on
    // one event would fail.
    void Intercept(Event::Builder& builder) override { builder.Put(name, "x"); }
};

// An event has eight common fields, at indices 0 to 7, from "event_type" to "os_version" as in the
// body expected by the first test. The interceptors' fields follow at 8 and 9. Were the repeated
// registration not ignored, "one" would be put twice and SendEvent would throw.
TEST_F(EventSenderTest, InterceptorsAddTheirFieldsOnceEachInOrder) {
    Init();
    auto first = std::make_shared<PutField>("one");
    sender->AddInterceptor(first);
    sender->AddInterceptor(std::make_shared<PutField>("two"));
    sender->AddInterceptor(first); // ignored
    sender->SendEvent("t", "v");
    const EventFields fields = sender->PendingEvents()[0].Fields();
    ASSERT_EQ(fields.size(), 10u);
    EXPECT_EQ(fields[8].first, "one");
    EXPECT_EQ(fields[9].first, "two");
}

// "online" is already in the builder when interceptors run, so Put throws. The exception passes
// through SendEvent to the caller, and the event is not queued.
TEST_F(EventSenderTest, AnInterceptorPuttingAPresentFieldDropsTheEvent) {
    Init();
    sender->AddInterceptor(std::make_shared<PutField>("online"));
    try {
        sender->SendEvent("t", "v");
        FAIL();
    } catch (const std::invalid_argument& error) {
        EXPECT_STREQ(error.what(), "Key already put: online");
    }
    EXPECT_TRUE(sender->PendingEvents().empty());
}

TEST_F(EventSenderTest, AnUndecodableEventFileNoLongerStopsInitialization) {
    // Has to be written before Init, which loads the file.
    auto stream = kit.files.OpenForWrite(kFile);
    stream->Write("truncated by a crash");
    stream->Close();
    Init();
    EXPECT_TRUE(sender->IsInitialized());
    EXPECT_TRUE(sender->PersistedEvents().empty());
    // The undecodable bytes are kept under a second name, so they can still be examined after the
    // sender starts with an empty queue.
    EXPECT_EQ(kit.files.ReadFile(kFile + ".corrupt"), "truncated by a crash");
    EXPECT_EQ(log.Count(pulley::LogLevel::Error), 1u);
}

// The earlier events carry only a type and a value. They come back equal to what was saved, so
// loading adds no common fields to them.
TEST_F(EventSenderTest, StoredEventsOfAnEarlierRunLeaveWithTheFirstOnlineBatch) {
    const std::vector<Event> earlier = {Event::Builder("old", "1").Build(),
                                        Event::Builder("old", "2").Build()};
    Kit::EventKit::EventStorage(kit.folder).SaveEvents(earlier);
    Init();
    EXPECT_EQ(sender->PersistedEvents(), earlier);
    sender->SendEvent("new", "3");
    UntilIdle();
    EXPECT_EQ(Batches(), (std::vector<std::vector<std::string>>{{"new/3", "old/1", "old/2"}}));
}

TEST(EventSenderFileFaults, AnUnwritableFileKeepsTheEventsInMemoryWithOneWarning) {
    // The start-up event of an offline run, then more: nothing throws, one warning names the
    // file, and once the fault is gone the next write takes every event.
    const std::string temporary = pulley::TemporaryPathFor(kFile).string();
    // `fault` is called with true to cause the fault and with false to lift it. Both cases have to
    // undo themselves completely, because the last part of the loop expects a successful write.
    const struct {
        const char* what;
        std::function<void(pulley::MemoryFileSystem&, bool)> fault;
    } cases[] = {
        {"a full disk", [](pulley::MemoryFileSystem& files, bool on) { files.SetFull(on); }},
        {"a folder in the way of the temporary file",
         [&](pulley::MemoryFileSystem& files, bool on) {
             // The file inside makes the folder non-empty, so it can't simply be removed to clear
             // the way. Lifting the fault therefore removes the file first, then the folder.
             if (on) {
                 files.CreateDirectories(temporary);
                 files.OpenForWrite(temporary + "/keeps-it-in-place")->Close();
             } else {
                 files.Remove(temporary + "/keeps-it-in-place");
                 files.Remove(temporary);
             }
         }},
    };
    for (const auto& c : cases) {
        SenderRig t;
        t.kit.net->SetReachable(false);
        t.Init(); // the installation id file is another store's concern: written before the fault
        c.fault(t.kit.files, true);
        // Discards what initialization logged, so that the counts below cover only the two failing
        // writes and the one that succeeds.
        t.log.Clear();
        ASSERT_NO_THROW(t.sender->SendEvent("application_start", "1")) << c.what;
        ASSERT_NO_THROW(t.sender->SendEvent("start_level", "2")) << c.what;
        EXPECT_EQ(t.sender->PersistedEvents().size(), 2u) << c.what << ": kept in memory";
        EXPECT_EQ(t.log.Count(pulley::LogLevel::Warning), 1u) << c.what << ": one warning";
        EXPECT_TRUE(t.log.Contains(pulley::LogLevel::Warning, kFile + " cannot be written"))
            << c.what;
        // The write fails at the temporary path, so no partial event file appears under the real
        // name.
        EXPECT_FALSE(t.kit.files.Exists(kFile)) << c.what;
        c.fault(t.kit.files, false);
        // A write saves the whole queue and not just the new event, so this one brings the two
        // earlier events into the file with it.
        t.sender->SendEvent("end_level", "3");
        EXPECT_EQ(t.Stored().size(), 3u) << c.what << ": the next write takes them all";
        EXPECT_EQ(t.log.Count(pulley::LogLevel::Warning), 1u) << c.what;
    }
}

TEST_F(EventSenderTest, StartsTheAttributionSdkWithTheKeyAndTheInstallationId) {
    Init(false);
    // The whole list is compared, so the order is fixed as well: the installation id is set after
    // InitSdk and before StartSdk.
    EXPECT_EQ(attribution->Calls(),
              (std::vector<std::string>{"SetIsDebug(false)", "InitSdk(AbCdEfGhIjKlMnOpQrStUv, )",
                                        "SetCustomerUserId(" + kIid + ")", "StartSdk()"}));
    EXPECT_TRUE(
        log.Contains(pulley::LogLevel::Info, "Game Event Sender URL: " + server.Url("/ev")));
}

TEST_F(EventSenderTest, TheUrlIsNotLoggedInProduction) {
    Init(true);
    // Searches for the prefix alone, so a line with any URL would fail the test.
    EXPECT_FALSE(log.Contains(pulley::LogLevel::Info, "Game Event Sender URL"));
}

TEST_F(EventSenderTest, AnEmptyKeyIsPassedOnAndAMissingOneStopsInitialization) {
    sender = Make();
    sender->Initialize(Provider(), true, true, "", server.Url("/ev"), "", "");
    // Index 1 because SetIsDebug is recorded first. Checked before the second sender exists, as
    // that one shares this attribution object.
    EXPECT_EQ(attribution->Calls()[1], "InitSdk(, )");
    auto other = Make();
    // A missing key is std::nullopt, which is distinct from a key that is present but empty.
    // Initialize throws on it and the sender stays uninitialized.
    EXPECT_THROW(other->Initialize(Provider(), true, true, std::nullopt, server.Url("/ev"), "", ""),
                 std::runtime_error);
    EXPECT_FALSE(other->IsInitialized());
}

// Needs a world of its own, since the identifier is part of the device definition the world is
// built from. No attribution object is set on the platform, unlike in Make, so the sender is left
// with the platform's default.
TEST_F(EventSenderTest, ABuildWithoutAPackageIdentifierCannotStartTheAttributionSdk) {
    pulley::DeviceServerDefinition noPackage = testing::TestDevice();
    noPackage.application.packageIdentifier.reset();
    KitWorld bare(pulley::Settings::Empty(), std::move(noPackage));
    EventSenderPlatform platform(bare.folder);
    EventSender other(bare.host, device, std::move(platform));
    try {
        other.Initialize(Provider(), true, true, "key", "https://example.com/ev", "", "");
        FAIL();
    } catch (const std::runtime_error& error) {
        EXPECT_THAT(error.what(), ::testing::HasSubstr("application identifier"));
    }
    EXPECT_FALSE(other.IsInitialized());
}

TEST_F(EventSenderTest, TrackingTransparencyOnlyWarnsInTheAndroidBuild) {
    Init();
    // Lines() is compared as a whole below, so the lines logged by Init have to go first.
    log.Clear();
    sender->EnableTrackingTransparency(true);
    sender->EnableTrackingTransparency(false);
    EXPECT_EQ(log.Lines(),
              (std::vector<pulley::LogLine>{
                  {pulley::LogLevel::Warning, "ATT is currently only supported on iOs"},
                  {pulley::LogLevel::Warning,
                   "App Tracking Transparency isn't desired, make sure this is normal"}}));
}

TEST_F(EventSenderTest, ReportsTheAdvertisingIdentifierOnce) {
    // Must precede Init, because initialization is what asks for the identifier. The answer
    // arrives on a later frame and is queued then like any other event.
    kit.advertising->SetAnswers(true);
    Init();
    EXPECT_TRUE(sender->PendingEvents().empty()) << "the platform answers on a later frame";
    kit.step.Frame();
    ASSERT_EQ(sender->PendingEvents().size(), 1u);
    EXPECT_EQ(sender->PendingEvents()[0].Find("event_type")->AsString(), "advertising_id");
    EXPECT_EQ(sender->PendingEvents()[0].Find("value")->AsString(),
              "00000000-0000-0000-0000-000000000000");
    UntilIdle();
    EXPECT_EQ(kit.advertising->RequestCount(), 1u);
    // A later request, from anyone, is answered from the cache at once.
    int answers = 0;
    AdvertisingIdUtils::GetAsyncAdvertisingId(
        *kit.advertising, [&](const std::optional<std::string>&) { ++answers; });
    // Checked without stepping a frame: a cached answer calls back before GetAsyncAdvertisingId
    // returns.
    EXPECT_EQ(answers, 1);
    EXPECT_EQ(kit.advertising->RequestCount(), 1u);
}

// An empty answer is still an answer, so it is treated like any other identifier. Only
// std::nullopt, in the next test, counts as none.
TEST_F(EventSenderTest, AnEmptyAdvertisingIdentifierIsReportedAndCached) {
    kit.advertising->SetAnswers(true);
    kit.advertising->SetAnswer("");
    Init();
    kit.step.Frame();
    ASSERT_EQ(sender->PendingEvents().size(), 1u);
    EXPECT_EQ(sender->PendingEvents()[0].Find("value")->AsString(), "");
    EXPECT_EQ(AdvertisingIdUtils::CachedAdvertisingId(), "");
}

// Without an answer nothing is cached, so the next request goes to the platform again, which is
// why the request count reaches 2.
TEST_F(EventSenderTest, NoAdvertisingIdentifierMeansNoEventAndNoCache) {
    kit.advertising->SetAnswers(true);
    kit.advertising->SetAnswer(std::nullopt);
    Init();
    kit.step.Frame();
    EXPECT_TRUE(sender->PendingEvents().empty());
    EXPECT_TRUE(
        log.Contains(pulley::LogLevel::Error, "advertising_id not sent: Should not be null"));
    EXPECT_EQ(AdvertisingIdUtils::CachedAdvertisingId(), std::nullopt);
    int answers = 0;
    AdvertisingIdUtils::GetAsyncAdvertisingId(
        *kit.advertising, [&](const std::optional<std::string>&) { ++answers; });
    EXPECT_EQ(kit.advertising->RequestCount(), 2u) << "asks the platform again";
}

// ---- what becomes of a batch ---------------------------------------------------------------

TEST_F(EventSenderTest, AFailedBatchGoesBackAheadOfTheEventsPersistedSince) {
    // 503 for the 30 s of retries: TimeOut; the batch's events go back in the order they were
    // sent, before the event persisted meanwhile.
    server.SetHandler(
        [](const RecordedRequest&) { return CannedResponse::With(503, "Service Unavailable"); });
    Init();
    sender->SendEvent("a", "1");
    sender->SendEvent("b", "2");
    kit.step.Frames(16); // the batch leaves at 1.5 s
    // The network is down only while "c" is sent, which puts "c" in the persisted queue. It is
    // restored at once so that the batch keeps meeting the server's 503 and ends as TimeOut; on an
    // unreachable network it would end as NoInternetConnection.
    kit.net->SetReachable(false);
    sender->SendEvent("c", "3"); // persisted while the batch is out
    kit.net->SetReachable(true);
    UntilIdle();
    EXPECT_TRUE(log.Contains(pulley::LogLevel::Warning,
                             "not delivered to " + server.Url("/ev") + " (TimeOut"));
    const std::vector<Event> stored = Stored();
    ASSERT_EQ(stored.size(), 3u);
    EXPECT_EQ(stored[0].Find("event_type")->AsString(), "a");
    EXPECT_EQ(stored[1].Find("event_type")->AsString(), "b");
    EXPECT_EQ(stored[2].Find("event_type")->AsString(), "c");
    EXPECT_EQ(sender->PersistedEvents(), stored);
}

TEST_F(EventSenderTest, EveryEventArrivesAfterRefusedConnectionsAnd503s) {
    int port;
    {
        // Opened and closed again only to obtain a port that was free a moment ago. Nothing
        // listens on it until the httplib server below takes it over.
        LoopbackHttpServer closed;
        port = closed.Port();
    }
    sender = Make();
    sender->Initialize(Provider(), true, true, "key",
                       "http://127.0.0.1:" + std::to_string(port) + "/ev", "k", "");
    // Nothing listens: the connection is refused (NetWorkError, no retry), the batch kept.
    sender->SendEvent("a", "1");
    UntilIdle();
    EXPECT_TRUE(log.Contains(pulley::LogLevel::Warning, "(NetWorkError: "));
    ASSERT_EQ(sender->PersistedEvents().size(), 1u);

    // A server comes up on that port, first answering 503, then 200.
    std::mutex mutex;
    // Written on the HTTP server's threads and read by the test, hence the mutex. `failing` is
    // atomic because it is switched while the server runs.
    std::vector<std::pair<int, std::string>> received;
    std::atomic<bool> failing{true};
    httplib::Server http;
    http.set_keep_alive_max_count(1); // one request per connection: stop() returns at once
    http.Post("/ev", [&](const httplib::Request& request, httplib::Response& response) {
        response.status = failing ? 503 : 200;
        const std::lock_guard lock(mutex);
        received.emplace_back(response.status, request.body);
    });
    // listen() blocks until stop(), so it needs its own thread. The wait below keeps the next
    // event's post from being refused because the server isn't up yet.
    std::thread serving([&] { http.listen("127.0.0.1", port); });
    while (!http.is_running()) {
        std::this_thread::yield();
    }
    sender->SendEvent("b", "2");
    UntilIdle(); // 30 s of 503s: TimeOut, kept again
    ASSERT_EQ(sender->PersistedEvents().size(), 2u);
    failing = false;
    sender->SendEvent("c", "3");
    UntilIdle();
    http.stop();
    // The handler refers to locals of this test, so the thread has to end before they do. A
    // std::thread destroyed while still joinable would also terminate the program.
    serving.join();

    EXPECT_TRUE(sender->PersistedEvents().empty());
    EXPECT_TRUE(Stored().empty());
    const std::lock_guard lock(mutex);
    ASSERT_GE(received.size(), 3u);
    // Only the last request may be a 200. An earlier one would mean that a batch already delivered
    // was posted again.
    for (std::size_t i = 0; i + 1 < received.size(); ++i) {
        EXPECT_EQ(received[i].first, 503);
    }
    // The delivered batch: the new online event, then the kept ones oldest first ([b, a] was
    // posted in body order and went back in the order the events were sent).
    EXPECT_EQ(received.back().first, 200);
    std::vector<std::string> delivered;
    const nlohmann::ordered_json body = nlohmann::ordered_json::parse(received.back().second);
    for (const auto& event : body["events"]) {
        delivered.push_back(event["event_type"].get<std::string>());
    }
    EXPECT_EQ(delivered, (std::vector<std::string>{"c", "a", "b"}));
}

// A 400 is final: the batch is removed from the file and not sent again. Not every 4xx is treated
// this way, as 408 and 429 keep the batch in a later test.
TEST_F(EventSenderTest, ABatchRefusedWithA4xxIsDropped) {
    server.SetHandler(
        [](const RecordedRequest&) { return CannedResponse::With(400, "Bad Request"); });
    Init();
    sender->SendEvent("a", "1");
    UntilIdle();
    EXPECT_EQ(server.RequestCount(), 1u) << "no retry";
    EXPECT_TRUE(sender->PersistedEvents().empty());
    EXPECT_TRUE(Stored().empty()) << "gone from the file too";
    EXPECT_TRUE(log.Contains(pulley::LogLevel::Warning, "refused (HTTP/1.1 400 Bad Request)"));
}

TEST_F(EventSenderTest, TheRequeuedQueueKeepsTheThreeHundredBound) {
    server.SetHandler(
        [](const RecordedRequest&) { return CannedResponse::With(503, "Service Unavailable"); });
    Init();
    kit.net->SetReachable(false);
    // 299 stays one below the bound, so nothing is dropped before the batch leaves. The batch
    // itself then holds 299 + 2 = 301 events: the bound applies to the persisted queue, not to a
    // post.
    for (int i = 0; i < 299; ++i) {
        sender->SendEvent("stored", std::to_string(i));
    }
    kit.net->SetReachable(true);
    sender->SendEvent("x", "a");
    sender->SendEvent("x", "b");
    kit.step.Frames(16); // the batch of 301 leaves; the persisted queue is empty
    ASSERT_EQ(sender->PostsInFlight(), 1u);
    kit.net->SetReachable(false);
    sender->SendEvent("later", "c"); // persisted while the batch is out
    UntilIdle();                     // unreachable network: NoInternetConnection, requeued
    const std::vector<Event> stored = Stored();
    ASSERT_EQ(stored.size(), 300u);
    // In the order they were sent, [stored 0..298, x a, x b, later c] is 302 events: the two
    // oldest (stored 0 and 1) are dropped.
    EXPECT_EQ(stored.front().Find("value")->AsString(), "2");
    EXPECT_EQ(stored[296].Find("value")->AsString(), "298");
    EXPECT_EQ(stored[297].Find("value")->AsString(), "a");
    EXPECT_EQ(stored[298].Find("value")->AsString(), "b");
    EXPECT_EQ(stored.back().Find("value")->AsString(), "c");
    EXPECT_EQ(sender->PersistedEvents(), stored);
}

// ---- what the event file holds while batches are out ------------------------------------

/// Answers 200, except that a body holding `held` waits until Release (or the server stops).
struct HeldAnswers {
    std::string held;
    // Set by the test's thread and read by the server's, hence atomic.
    std::atomic<bool> released{false};

    LoopbackHttpServer::Handler Handler() {
        // The handler captures `this`, so the object must still exist for as long as requests can
        // reach it.
        return [this](const RecordedRequest& request) {
            if (!held.empty() && request.body.find(held) != std::string::npos) {
                // Real time, not the simulated clock, which doesn't advance while the handler
                // sleeps. The limit means a test that fails before releasing the answer doesn't
                // block the server forever; the answer is then given anyway.
                const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(20);
                while (!released && std::chrono::steady_clock::now() < limit) {
                    std::this_thread::sleep_for(std::chrono::milliseconds(2));
                }
            }
            return CannedResponse::With(200, "OK");
        };
    }
};

// The file is a record of what is not yet settled, not a copy of the persisted queue. An event
// enters it when sent and stays there while pending and while in flight, so a run that ends early
// loses nothing.
TEST_F(EventSenderTest, ABatchStaysInTheFileUntilItIsAnswered) {
    // The marker includes the JSON quotes, so it matches the event type as a complete string and
    // not a longer word that contains it.
    HeldAnswers answers{"\"first\""};
    server.SetHandler(answers.Handler());
    Init();
    sender->SendEvent("first", "1");
    EXPECT_EQ(StoredValues(), std::vector<std::string>{"1"}) << "in the file before any post";
    EXPECT_TRUE(sender->PersistedEvents().empty()) << "but not in the persisted queue";
    kit.step.Frames(16);
    ASSERT_TRUE(server.WaitForRequests(1, 10.0));
    kit.step.Frames(5);
    EXPECT_EQ(StoredValues(), std::vector<std::string>{"1"}) << "unanswered: still in the file";
    answers.released = true;
    UntilIdle();
    EXPECT_TRUE(Stored().empty()) << "a 2xx removes it";
}

// Puts one event in each state at once: 1 in flight, 2 persisted, 3 pending. The file lists them
// in the order they were sent, while the second batch puts the pending event before the persisted
// one, giving 3 then 2.
TEST_F(EventSenderTest, ASendJobWhileABatchIsInFlightLeavesThatBatchAlone) {
    HeldAnswers answers{"\"first\""};
    server.SetHandler(answers.Handler());
    Init();
    sender->SendEvent("first", "1");
    kit.step.Frames(16);
    ASSERT_TRUE(server.WaitForRequests(1, 10.0));
    kit.net->SetReachable(false);
    sender->SendEvent("offline", "2");
    kit.net->SetReachable(true);
    sender->SendEvent("second", "3");
    EXPECT_EQ(StoredValues(), (std::vector<std::string>{"1", "2", "3"}));
    ASSERT_TRUE(kit.StepUntil([&] { return server.RequestCount() == 2; }));
    // One post left means the second batch has finished while the first is still held. Its answer
    // removes only its own events from the file, so 1 remains.
    ASSERT_TRUE(kit.StepUntil([&] { return sender->PostsInFlight() == 1; }));
    EXPECT_EQ(Batches()[1], (std::vector<std::string>{"second/3", "offline/2"}))
        << "the in-flight event is not taken again";
    EXPECT_EQ(StoredValues(), std::vector<std::string>{"1"}) << "the second batch was delivered";
    answers.released = true;
    UntilIdle();
    EXPECT_TRUE(Stored().empty());
    EXPECT_EQ(server.RequestCount(), 2u) << "each event posted once";
}

TEST_F(EventSenderTest, OverlappingFailedBatchesGoBackInTheOrderTheEventsWereSent) {
    // Batch 1 [a] gets no answer (a time-out at 30 s); batch 2 [b, c] (c stored offline before
    // b was sent) loses its connection at once. However they fail, the file keeps a, c, b.
    std::atomic<bool> failing{true};
    server.SetHandler([&](const RecordedRequest& request) {
        if (!failing) {
            return CannedResponse::With(200, "OK");
        }
        // Tells the batches apart by content: only batch 1 contains "a" while `failing` is set, so
        // batch 2 falls through to the dropped connection.
        if (request.body.find("\"a\"") != std::string::npos) {
            return testing::Hang();
        }
        CannedResponse drop;
        drop.drop = true;
        return drop;
    });
    Init();
    sender->SendEvent("a", "a");
    kit.step.Frames(16);
    ASSERT_TRUE(server.WaitForRequests(1, 10.0));
    kit.net->SetReachable(false);
    sender->SendEvent("c", "c");
    kit.net->SetReachable(true);
    sender->SendEvent("b", "b");
    ASSERT_TRUE(kit.StepUntil(
        [&] { return sender->PostsInFlight() == 1 && !sender->PersistedEvents().empty(); }));
    EXPECT_EQ(StoredValues(), (std::vector<std::string>{"a", "c", "b"})) << "batch 2 is back";
    UntilIdle();
    EXPECT_EQ(StoredValues(), (std::vector<std::string>{"a", "c", "b"})) << "batch 1 is back";
    EXPECT_EQ(sender->PersistedEvents(), Stored());
    failing = false;
    sender->SendEvent("d", "d");
    UntilIdle();
    // The new event goes first, then the persisted queue in the order sent. back() skips the
    // failed posts recorded before it.
    EXPECT_EQ(Batches().back(), (std::vector<std::string>{"d/d", "a/a", "c/c", "b/b"}));
    EXPECT_TRUE(Stored().empty());
}

TEST_F(EventSenderTest, AnswersThatAreNotADeliveryKeepTheBatchForALaterJob) {
    // Real servers answering each way once, then 200: the batch is kept (not retried by the
    // wrapper unless the server failed) and leaves with the next send job.
    const struct {
        const char* what;
        std::function<CannedResponse()> answer;
        // 1 means the answer ended the batch without a retry. For the redirects it also shows that
        // Location was not followed, since a request for /elsewhere would reach the same server
        // and be counted.
        std::size_t posts; // posts of the failing batch
    } cases[] = {
        {"a 301",
         [] {
             CannedResponse r = CannedResponse::With(301, "Moved Permanently");
             r.headers.emplace_back("Location", "/elsewhere");
             return r;
         },
         1},
        {"a 302",
         [] {
             CannedResponse r = CannedResponse::With(302, "Found");
             r.headers.emplace_back("Location", "/elsewhere");
             return r;
         },
         1},
        {"a 408", [] { return CannedResponse::With(408, "Request Timeout"); }, 1},
        {"a 429", [] { return CannedResponse::With(429, "Too Many Requests"); }, 1},
        {"a body past 1 MiB",
         [] {
             CannedResponse r = CannedResponse::With(200, "OK");
             // The status is 200, but a body that exceeds the size limit does not count as a
             // delivery, so the batch is kept.
             r.endlessBody = true;
             return r;
         },
         1},
        {"a server that never answers", [] { return testing::Hang(); }, 2},
    };
    for (const auto& c : cases) {
        SenderRig t;
        // Declared outside the handler and atomic, because the server's threads read it while the
        // test switches it off.
        std::atomic<bool> failing{true};
        t.server.SetHandler([&](const RecordedRequest&) {
            return failing ? c.answer() : CannedResponse::With(200, "OK");
        });
        t.Init();
        t.sender->SendEvent("kept", "1");
        t.UntilIdle();
        EXPECT_EQ(t.server.RequestCount(), c.posts) << c.what;
        EXPECT_EQ(t.sender->PersistedEvents().size(), 1u) << c.what << ": kept";
        // Matters most for the endless body and the silent server, where the connection would not
        // end by itself.
        EXPECT_EQ(t.kit.net->InFlightCount(), 0u) << c.what << ": nothing left running";
        EXPECT_EQ(t.log.Count(pulley::LogLevel::Warning), 1u) << c.what;
        failing = false;
        t.sender->SendEvent("next", "2");
        t.UntilIdle();
        EXPECT_EQ(t.Batches().back(), (std::vector<std::string>{"next/2", "kept/1"})) << c.what;
        EXPECT_TRUE(t.Stored().empty()) << c.what;
        t.server.Stop(); // a hanging connection ends with the server
    }
}

TEST_F(EventSenderTest, AnUnreachableEndpointIsWarnedOfOncePerRun) {
    int port;
    {
        LoopbackHttpServer closed;
        port = closed.Port();
    }
    const std::string url = "http://127.0.0.1:" + std::to_string(port) + "/ev";
    sender = Make();
    sender->Initialize(Provider(), true, true, "key", url, "k", "");
    // Waiting for idle after each event makes four separate failures. As kept events join the next
    // batch, these carry 1, 2, 3 and 4 events. The first is logged as a warning, the other three
    // as information.
    for (int i = 0; i < 4; ++i) {
        sender->SendEvent("e", std::to_string(i));
        UntilIdle();
    }
    EXPECT_EQ(sender->PersistedEvents().size(), 4u);
    ASSERT_EQ(log.Count(pulley::LogLevel::Warning), 1u);
    EXPECT_TRUE(log.Contains(pulley::LogLevel::Warning, "not delivered to " + url));
    EXPECT_TRUE(log.Contains(pulley::LogLevel::Warning, "kept in the event file for the next run"));
    const auto quiet = std::count_if(log.Lines().begin(), log.Lines().end(), [](const auto& line) {
        return line.level == pulley::LogLevel::Info &&
               line.text.find("was not delivered") != std::string::npos;
    });
    EXPECT_EQ(quiet, 3) << "the rest as information lines";
}

TEST_F(EventSenderTest, TheJournalIsToldOfEachEventOnceTheFileHoldsIt) {
    std::vector<std::string> journal;
    EventSenderPlatform platform(kit.folder);
    platform.attribution = attribution;
    platform.utcNow = [] { return kUtc; };
    // Runs inside SendEvent and reads the file there and then, so it proves that the write came
    // first and not merely that it happened at some point.
    platform.journal = [&](const Event& event) {
        const std::vector<Event> stored = Stored();
        EXPECT_FALSE(stored.empty());
        // EXPECT_FALSE doesn't stop the callback, and back() on an empty vector is undefined
        // behaviour.
        if (!stored.empty()) {
            EXPECT_EQ(stored.back(), event) << "written before the journal hears of it";
        }
        journal.push_back(event.Find("value")->AsString());
    };
    sender = std::make_unique<EventSender>(kit.host, device, std::move(platform));
    sender->Initialize(Provider(), true, true, "key", server.Url("/ev"), "k", "");
    sender->SendEvent("online", "1");
    kit.net->SetReachable(false);
    sender->SendEvent("offline", "2");
    // No frame has been stepped since the first send, so the journal was told within SendEvent,
    // for the online event as well as the offline one.
    EXPECT_EQ(journal, (std::vector<std::string>{"1", "2"}));
}

// ---- the drain -----------------------------------------------------------------------------

TEST_F(EventSenderTest, TheDrainWaitsForTheLastPost) {
    Init();
    sender->SendEvent("last", "1");
    EXPECT_FALSE(sender->IsIdle()) << "a send job is scheduled";
    // DrainEvents measures time on the simulated clock, which moves only through this callback.
    // Without the frame step neither the send job nor the time limit would come.
    const DrainResult result =
        DrainEvents(*sender, kit.world.GetClock(), [&] { kit.step.Frame(); });
    EXPECT_TRUE(result.idle);
    EXPECT_EQ(result.keptEvents, 0u);
    EXPECT_EQ(server.RequestCount(), 1u);
    EXPECT_GE(result.seconds, 1.5 - 1e-9) << "the debounce passed";
}

// The batch leaves at 1.5 s and the server never answers. At 10 s the drain gives up, aborts the
// post and keeps both events. The post carried "last" before "stored", but the file returns to the
// order in which they were sent.
TEST_F(EventSenderTest, TheDrainAbortsAPostStillInFlightAfterTenSecondsAndKeepsItsBatch) {
    server.SetHandler([](const RecordedRequest&) { return testing::Hang(); });
    Init();
    kit.net->SetReachable(false);
    sender->SendEvent("stored", "0");
    kit.net->SetReachable(true);
    sender->SendEvent("last", "1");
    const DrainResult result =
        DrainEvents(*sender, kit.world.GetClock(), [&] { kit.step.Frame(); });
    EXPECT_FALSE(result.idle);
    EXPECT_NEAR(result.seconds, 10.0, 1e-6);
    EXPECT_EQ(result.keptEvents, 2u);
    EXPECT_EQ(kit.net->InFlightCount(), 0u) << "aborted";
    const std::vector<Event> stored = Stored();
    ASSERT_EQ(stored.size(), 2u);
    EXPECT_EQ(stored[0].Find("event_type")->AsString(), "stored") << "oldest first";
    EXPECT_EQ(stored[1].Find("event_type")->AsString(), "last");
    // Gives the aborted post time to report its end. If that were handled as an ordinary failure,
    // the batch could be put back a second time.
    kit.step.Frames(30);
    EXPECT_EQ(Stored().size(), 2u) << "the aborted post's end changes nothing";
}

// The sender counts as idle once the job has run, even though the event is still pending. `idle`
// therefore doesn't mean delivered: keptEvents says how many events remain for the next run.
TEST_F(EventSenderTest, TheDrainKeepsEventsWaitingInMemory) {
    Init();
    sender->SendEvent("waiting", "1");
    kit.net->SetReachable(false);
    const DrainResult result =
        DrainEvents(*sender, kit.world.GetClock(), [&] { kit.step.Frame(); });
    EXPECT_TRUE(result.idle) << "the job ran and found no network";
    EXPECT_EQ(result.keptEvents, 1u);
    ASSERT_EQ(Stored().size(), 1u);
    EXPECT_EQ(Stored()[0].Find("event_type")->AsString(), "waiting");
}

} // namespace
} // namespace Talvo::Kit::EventKit
