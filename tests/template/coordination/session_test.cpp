/*
 * A session is run against two loopback HTTP servers, one for each configured ping address, so the
 * endpoint it chose shows up as the server that counted a request. The fixture points the
 * constants at those servers, and the tests step the kit world until no request is in flight
 * before they read the counts.
 */
#include "base-kit/Devices/installation_id_provider.h"
#include "base-kit/Utils/precondition.h"
#include "engine/core/log.h"
#include "template/coordination/session.h"
#include "tests/template/coordination/coordination_test_support.h"

#include <gtest/gtest.h>

namespace Talvo::PrototypeTemplate {
namespace {

struct SessionTest : ::testing::Test {
    testing::KitWorld kit;
    pulley::testing::LoopbackHttpServer prod;
    pulley::testing::LoopbackHttpServer dev;
    std::shared_ptr<testing::FakeDevice> device = std::make_shared<testing::FakeDevice>();
    GameCoordinatorConstants constants;

    SessionTest() {
        constants.SessionUrlProd = prod.Url("/ping");
        constants.SessionUrlDev = dev.Url("/ping");
    }
    // The session is local, so it has to outlive the wait: it is destroyed only after its request
    // has left the in-flight count.
    void PingOnce() {
        Session session(kit.host, device, kit.folder, constants);
        session.StartPing();
        kit.StepUntil([&] { return kit.net->InFlightCount() == 0; });
    }
};

TEST_F(SessionTest, PingsWithTheStoredInstallationIdAndLogsAfterTheFirstPing) {
    // Read from the same folder before the session exists, so the header check compares against an
    // id the session did not supply.
    const std::string id = Kit::BaseKit::InstallationIdProvider(kit.folder).GetInstallationId();
    pulley::ScopedLogCapture log;
    Session session(kit.host, device, kit.folder, constants);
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

TEST_F(SessionTest, DevelopmentBuildsAndTheEditorPingTheDevelopmentEndpoint) {
    device->developmentBuild = true;
    PingOnce();
    // Each flag is tested alone: one ping with only developmentBuild set and one with only editor
    // set give the 2 development requests expected below.
    device->developmentBuild = false;
    device->editor = true;
    PingOnce();
    EXPECT_EQ(dev.RequestCount(), 2u);
    EXPECT_EQ(prod.RequestCount(), 0u);
}

TEST_F(SessionTest, RefusesNullArguments) {
    using Kit::BaseKit::Utils::NullArgumentError;
    EXPECT_THROW(Session(nullptr, device, kit.folder, constants), NullArgumentError);
    EXPECT_THROW(Session(kit.host, nullptr, kit.folder, constants), NullArgumentError);
}

} // namespace
} // namespace Talvo::PrototypeTemplate
