/*
 * Checks when and with what AdvertisingIdServer answers requests for an identifier. A request only
 * queues its callback; a later world frame delivers the answer. Each test places the server in the
 * fixture's World, asks through Record, steps frames and inspects the collected answers. Settings
 * given at construction choose the answer and whether one comes at all, and setters can change
 * both later.
 */
#include "engine/core/log.h"
#include "engine/device/advertising_id_server.h"
#include "tests/support/stepper.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace pulley {
namespace {

struct Answer {
    std::optional<std::string> id;
    bool tracking;
    // The clock's frame count when the callback ran, which lets a test tell a prompt answer from a
    // late one.
    std::int64_t frame;
};

struct AdvertisingIdTest : ::testing::Test {
    World world;
    // Declared after the world because it is built from it.
    testing::Stepper step{world, 0.1};
    std::vector<Answer> answers;

    // Makes a callback that stores what it receives, and also checks on each answer that no error
    // text came along. It captures the fixture, so it must not be called after the test has ended.
    AdvertisingIdCallback Record() {
        return
            [this](const std::optional<std::string>& id, bool tracking, const std::string& error) {
                EXPECT_EQ(error, "");
                answers.push_back({id, tracking, world.GetClock().FrameCount()});
            };
    }
};

TEST_F(AdvertisingIdTest, AnswersOnALaterFrameWithTheAllZeroIdentifierByDefault) {
    auto& server = world.EmplaceServer<AdvertisingIdServer>(world, Settings::Empty());
    // Runs frame 1 first, so the request falls between frames and its answer is due in frame 2.
    step.Frame();
    server.RequestAdvertisingIdentifierAsync(Record());
    EXPECT_TRUE(answers.empty()) << "never inside the request";
    step.Frame();
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers[0].id, "00000000-0000-0000-0000-000000000000");
    EXPECT_FALSE(answers[0].tracking) << "the all-zero id means limited ad tracking";
    EXPECT_EQ(answers[0].frame, 2);
    // A delivered request must leave the queue, or these frames would answer it again.
    step.Frames(3);
    EXPECT_EQ(answers.size(), 1u) << "one answer per request";
    EXPECT_EQ(server.RequestCount(), 1u);
}

TEST_F(AdvertisingIdTest, ARequestMadeDuringAFrameIsAnsweredOnTheNextOne) {
    auto& server = world.EmplaceServer<AdvertisingIdServer>(world, Settings::Empty());
    // A request from inside the network phase (after the server's own callback ran or not).
    world.AddPhaseCallback(FramePhase::Network, "asks", [&] {
        // Asks in frame 1 only; without the check each frame would add a request.
        if (world.GetClock().FrameCount() == 1) {
            server.RequestAdvertisingIdentifierAsync(Record());
        }
    });
    step.Frame();
    EXPECT_TRUE(answers.empty());
    step.Frame();
    ASSERT_EQ(answers.size(), 1u);
    // Waiting for frame 2 keeps the result independent of the order of callbacks within the
    // network phase.
    EXPECT_EQ(answers[0].frame, 2);
}

TEST_F(AdvertisingIdTest, TheSettingsChooseTheAnswer) {
    Settings settings = Settings::Empty();
    settings.Set("AdvertisingId", "38400000-8cf0-11bd-b23e-10b96e40000d");
    auto& server = world.EmplaceServer<AdvertisingIdServer>(world, settings);
    server.RequestAdvertisingIdentifierAsync(Record());
    step.Frame();
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers[0].id, "38400000-8cf0-11bd-b23e-10b96e40000d");
    EXPECT_TRUE(answers[0].tracking);
}

TEST_F(AdvertisingIdTest, CanNeverAnswerOrAnswerNone) {
    Settings settings = Settings::Empty();
    settings.Set("AdvertisingIdAnswers", false);
    auto& server = world.EmplaceServer<AdvertisingIdServer>(world, settings);
    server.RequestAdvertisingIdentifierAsync(Record());
    step.Frames(10);
    EXPECT_TRUE(answers.empty());
    // With answers switched off the request is held, not dropped.
    EXPECT_EQ(server.PendingCount(), 1u);
    // Both changes come after the request was made, yet they apply to it: the answer is chosen on
    // delivery. An empty optional means an answer without an identifier, which differs from no
    // answer.
    server.SetAnswer(std::nullopt);
    server.SetAnswers(true);
    step.Frame();
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers[0].id, std::nullopt);
    EXPECT_FALSE(answers[0].tracking);
}

TEST_F(AdvertisingIdTest, AThrowingCallbackIsLoggedAndTheOthersStillAnswered) {
    auto& server = world.EmplaceServer<AdvertisingIdServer>(world, Settings::Empty());
    // Queued first, so its exception comes before the recording callback has had its turn.
    server.RequestAdvertisingIdentifierAsync(
        [](const std::optional<std::string>&, bool, const std::string&) {
            throw std::runtime_error("boom");
        });
    server.RequestAdvertisingIdentifierAsync(Record());
    ScopedLogCapture log;
    step.Frame();
    EXPECT_EQ(answers.size(), 1u);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "boom"));
}

TEST_F(AdvertisingIdTest, RefusesBadSettingsAndEmptyCallbacks) {
    Settings settings = Settings::Empty();
    // The setting must be a boolean; a string is refused, not converted.
    settings.Set("AdvertisingIdAnswers", "yes");
    EXPECT_THROW(world.EmplaceServer<AdvertisingIdServer>(world, settings), SettingsError);
    // Succeeds because the failed construction left no server of this type registered.
    auto& server = world.EmplaceServer<AdvertisingIdServer>(world, Settings::Empty());
    // An empty callback is refused at the request, where the caller can see it, and not on the
    // later frame that would call it.
    EXPECT_THROW(server.RequestAdvertisingIdentifierAsync(nullptr), std::invalid_argument);
}

} // namespace
} // namespace pulley
