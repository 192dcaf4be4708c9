// An upload killed in flight: a child process (tests/event-kit/child) runs an event sender on a
// real data folder and is killed with SIGKILL while the loopback server holds its post
// unanswered; the next run, in this process, posts every event the child had been handed.
#include "base-kit/Devices/installation_id_provider.h"
#include "engine/core/file_system.h"
#include "event-kit/advertising_id_utils.h"
#include "event-kit/event_sender.h"
#include "event-kit/local_attribution_sdk.h"
#include "tests/event-kit/event_kit_test_support.h"
#include "tests/support/scratch_folder.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <spawn.h>
#include <sys/wait.h>

#include <csignal>
#include <string>
#include <vector>

extern char** environ;

namespace Talvo::Kit::EventKit {
namespace {

using pulley::testing::CannedResponse;
using pulley::testing::LoopbackHttpServer;
using pulley::testing::RecordedRequest;

std::vector<std::string> Values(const RecordedRequest& request) {
    std::vector<std::string> values;
    const nlohmann::json body = nlohmann::json::parse(request.body);
    for (const auto& event : body.at("events")) {
        values.push_back(event.at("value").get<std::string>());
    }
    return values;
}

TEST(EventSenderCrash, AnUploadKilledInFlightReachesTheServerOnTheNextRun) {
    pulley::testing::ScratchFolder scratch;
    const std::string folder = scratch.Path().string();
    LoopbackHttpServer server([](const RecordedRequest&) { return testing::Hang(); });

    // A new program, not a fork: this process has threads (the server's), and a forked child
    // could inherit a lock one of them holds.
    const std::string program = SKYQUEUE_EVENT_SENDER_CHILD;
    const std::string url = server.Url("/ev");
    std::vector<char*> argv = {const_cast<char*>(program.c_str()),
                               const_cast<char*>(folder.c_str()), const_cast<char*>(url.c_str()),
                               nullptr};
    pid_t child = 0;
    ASSERT_EQ(posix_spawn(&child, program.c_str(), nullptr, nullptr, argv.data(), environ), 0);
    const bool posted = server.WaitForRequests(1, 60.0);
    kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the child ended by itself with " << WEXITSTATUS(status);
    ASSERT_TRUE(posted) << "the child's post never arrived";
    EXPECT_EQ(Values(server.Requests()[0]), (std::vector<std::string>{"3", "1", "2"}))
        << "the batch that was in flight";

    // The next run: the server answers now.
    server.SetHandler([](const RecordedRequest&) { return CannedResponse::With(200, "OK"); });
    AdvertisingIdUtils::ClearCache();
    testing::KitWorld kit;
    kit.advertising->SetAnswers(false);
    const pulley::PersistentDataFolder data(pulley::DefaultFileSystem(), folder);
    EventSenderPlatform platform(data);
    platform.attribution = std::make_shared<LocalAttributionSdk>(data);
    EventSender sender(kit.host, std::make_shared<testing::FakeDevice>(), platform);
    sender.Initialize(std::make_shared<Kit::BaseKit::InstallationIdProvider>(data), true, true,
                      "key", url, "k", "");
    EXPECT_EQ(sender.PersistedEvents().size(), 3u) << "the in-flight batch was in the file";
    sender.SendEvent("next", "4");
    ASSERT_TRUE(kit.StepUntil([&] { return sender.IsIdle(); }, 3000));
    ASSERT_EQ(server.RequestCount(), 2u);
    EXPECT_EQ(Values(server.Requests()[1]), (std::vector<std::string>{"4", "1", "2", "3"}))
        << "the new event, then the kept ones in the order they were sent";
    EXPECT_EQ(sender.EventsWaiting(), 0u);
    AdvertisingIdUtils::ClearCache();
}

} // namespace
} // namespace Talvo::Kit::EventKit
