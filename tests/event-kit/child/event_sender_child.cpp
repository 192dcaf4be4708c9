// The process event_sender_crash_test.cpp kills while its post is in flight:
//
//   event_sender_child DATA_FOLDER EVENT_URL
//
// Hands two events to an event sender while offline and one online, then steps frames (0.1 s of
// game time each) so the batch is posted 1.5 s later, until it is killed. Exits 3 when nobody
// killed it within 3000 frames, 2 on an error.
#include "base-kit/Devices/installation_id_provider.h"
#include "engine/core/file_system.h"
#include "event-kit/event_sender.h"
#include "event-kit/local_attribution_sdk.h"
#include "tests/event-kit/event_kit_test_support.h"

#include <exception>
#include <iostream>

int main(int argc, char** argv) {
    using namespace Talvo::Kit::EventKit;
    if (argc != 3) {
        std::cerr << "usage: event_sender_child DATA_FOLDER EVENT_URL\n";
        return 2;
    }
    try {
        testing::KitWorld kit;
        kit.advertising->SetAnswers(false);
        const pulley::PersistentDataFolder data(pulley::DefaultFileSystem(), argv[1]);
        EventSenderPlatform platform(data);
        platform.attribution = std::make_shared<LocalAttributionSdk>(data);
        EventSender sender(kit.host, std::make_shared<testing::FakeDevice>(), platform);
        sender.Initialize(std::make_shared<Talvo::Kit::BaseKit::InstallationIdProvider>(data), true,
                          true, "key", argv[2], "k", "");
        kit.net->SetReachable(false);
        sender.SendEvent("offline", "1");
        sender.SendEvent("offline", "2");
        kit.net->SetReachable(true);
        sender.SendEvent("online", "3");
        for (int frame = 0; frame < 3000; ++frame) {
            kit.step.Frame();
        }
    } catch (const std::exception& error) {
        std::cerr << "event_sender_child: " << error.what() << '\n';
        return 2;
    }
    return 3;
}
