/*
 * Runs `Session` against two loopback HTTP servers, one for the production address and one for the
 * development address, and checks which server is pinged, with which headers and what is logged. A
 * test sets the device flags or the file system first, makes a session, calls `StartPing` and then
 * steps the world until no request is in flight. Only after that wait are the servers' request
 * counts meaningful. The sessions share the fixture's host, device and constants, while the
 * installation id provider is swapped where storage must fail.
 */
#include "base-kit/Devices/installation_id_provider.h"
#include "base-kit/Utils/precondition.h"
#include "engine/core/log.h"
#include "template/coordination/session.h"
#include "tests/template/coordination/coordination_test_support.h"

#include <gtest/gtest.h>

namespace Talvo::PrototypeTemplate {
namespace {

// `kit` must stay declared before `ids`: members are initialised in order of declaration, and the
// provider is made from `kit.folder`.
struct SessionTest : ::testing::Test {
    testing::KitWorld kit;
    pulley::testing::LoopbackHttpServer prod;
    pulley::testing::LoopbackHttpServer dev;
    std::shared_ptr<testing::FakeDevice> device = std::make_shared<testing::FakeDevice>();
    GameCoordinatorConstants constants;
    std::shared_ptr<const Kit::BaseKit::InstallationIdProvider> ids =
        std::make_shared<Kit::BaseKit::InstallationIdProvider>(kit.folder);

    // Both addresses use the same path, so only the server that counted the request tells which
    // one was chosen.
    SessionTest() {
        constants.SessionUrlProd = prod.Url("/ping");
        constants.SessionUrlDev = dev.Url("/ping");
    }
    // The session is local, so each call pings from a new one that sees the device flags as they
    // are at that moment.
    void PingOnce() {
        Session session(kit.host, device, ids, constants);
        session.StartPing();
        kit.StepUntil([&] { return kit.net->InFlightCount() == 0; });
    }
};

TEST_F(SessionTest, PingsWithTheStoredInstallationIdAndLogsAfterTheFirstPing) {
    const std::string id = ids->GetInstallationId();
    pulley::ScopedLogCapture log;
    Session session(kit.host, device, ids, constants);
    session.StartPing();
    EXPECT_EQ(kit.net->InFlightCount(), 1u) << "handed to the network before the log line";
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_EQ(log.Lines()[0].text,
              "<color=#28CB29FF>[TALVO][Session] Session starts pinging</color>");
    kit.StepUntil([&] { return kit.net->InFlightCount() == 0; });
    ASSERT_EQ(prod.RequestCount(), 1u);
    EXPECT_EQ(prod.Requests()[0].Header("X-Installation-Id"), id);
    EXPECT_EQ(prod.Requests()[0].Header("X-Server-App-Key"), "pilot_titles");
    EXPECT_EQ(dev.RequestCount(), 0u);
    ASSERT_NE(session.Pinger(), nullptr);
    EXPECT_TRUE(session.Pinger()->IsPinging());
}

TEST_F(SessionTest, PingsWithTheProvidersIdWhenItCouldNotBeStored) {
    // A read-only data folder: the run's identifier lives only in the configuration's provider,
    // and the pings must carry that one, not another made for them.
    kit.files.Remove("/data/game_event_iid.dat"); // the fixture's provider stored one
    // This comes before the new provider is made, so it finds no stored identifier and cannot
    // store its own.
    kit.files.SetReadOnly("/data", true);
    pulley::ScopedLogCapture log;
    const auto unstored = std::make_shared<Kit::BaseKit::InstallationIdProvider>(kit.folder);
    Session session(kit.host, device, unstored, constants);
    session.StartPing();
    kit.StepUntil([&] { return kit.net->InFlightCount() == 0; });
    ASSERT_EQ(prod.RequestCount(), 1u);
    EXPECT_EQ(prod.Requests()[0].Header("X-Installation-Id"), unstored->GetInstallationId());
    // The capture was opened before the provider was made, so the count covers its construction,
    // the session's ping and the later read of the identifier.
    EXPECT_EQ(log.Count(pulley::LogLevel::Warning), 1u) << "one warning for the run";
    EXPECT_FALSE(kit.files.Exists("/data/game_event_iid.dat"));
}

TEST_F(SessionTest, DevelopmentBuildsAndTheEditorPingTheDevelopmentEndpoint) {
    // Each flag is tried alone, so either is enough to choose the development server; two calls
    // must add up to two requests there.
    device->developmentBuild = true;
    PingOnce();
    device->developmentBuild = false;
    device->editor = true;
    PingOnce();
    EXPECT_EQ(dev.RequestCount(), 2u);
    EXPECT_EQ(prod.RequestCount(), 0u);
}

TEST_F(SessionTest, RefusesNullArguments) {
    using Kit::BaseKit::Utils::NullArgumentError;
    // One argument is null at a time, so a missing check cannot hide behind another one.
    EXPECT_THROW(Session(nullptr, device, ids, constants), NullArgumentError);
    EXPECT_THROW(Session(kit.host, nullptr, ids, constants), NullArgumentError);
    EXPECT_THROW(Session(kit.host, device, nullptr, constants), NullArgumentError);
}

} // namespace
} // namespace Talvo::PrototypeTemplate
