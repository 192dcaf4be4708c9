// A world with the servers the event kit uses (network, device, advertising id), a host component
// for its routines and an in-memory data folder, stepped 0.1 s of game time per frame.
#pragma once

#include "base-kit/Devices/device_manager.h"
#include "engine/core/component.h"
#include "engine/core/memory_file_system.h"
#include "engine/core/object.h"
#include "engine/core/persistent_data_folder.h"
#include "engine/core/settings.h"
#include "engine/core/world.h"
#include "engine/device/advertising_id_server.h"
#include "engine/device/device_server.h"
#include "engine/net/net_server.h"
#include "tests/support/loopback_http_server.h"
#include "tests/support/stepper.h"

#include <string>
#include <utility>
#include <vector>

namespace Talvo::Kit::EventKit::testing {

using Headers = std::vector<std::pair<std::string, std::string>>;

// A component without behaviour of its own. KitWorld attaches it to an object of the world, which
// gives EventSender a live host to be constructed with.
struct Host : pulley::Component {};

/// A DeviceManager whose every answer a test sets.
struct FakeDevice : Kit::BaseKit::Devices::DeviceManager {
    // The getters read these fields at each call, so a test can change an answer after the sender
    // has been built with this device.
    std::string countryCode = "FR";
    bool editor = false;
    bool developmentBuild = false;
    Kit::BaseKit::RuntimeType runtimeType = Kit::BaseKit::RuntimeType::Android;
    Kit::BaseKit::Devices::DeviceTarget deviceTarget = Kit::BaseKit::Devices::DeviceTarget::Android;
    std::string deviceVersion = "30";
    // Mutable because IsEditor() is const and still has to count its calls.
    mutable int editorReads = 0;

    std::string GetDeviceType() const override { return "samsung SM-G991B"; }
    std::string GetDeviceCountryCode() const override { return countryCode; }
    std::string GetDeviceCountryName() const override { return "France"; }
    bool IsEditor() const override {
        ++editorReads;
        return editor;
    }
    Kit::BaseKit::ScreenRatio GetScreenRatio() const override {
        return Kit::BaseKit::ScreenRatio::ratio_16_9;
    }
    bool IsDevelopmentBuild() const override { return developmentBuild; }
    Kit::BaseKit::RuntimeType GetRuntimeType() const override { return runtimeType; }
    Kit::BaseKit::Devices::DeviceTarget GetDeviceTarget() const override { return deviceTarget; }
    std::string GetDeviceVersion() const override { return deviceVersion; }
    Kit::BaseKit::Devices::ScreenQuality ReadScreenQuality() const override {
        return Kit::BaseKit::Devices::ScreenQuality::Good;
    }
};

/// The request's headers without the two the HTTP layer adds itself.
inline Headers OwnHeaders(const pulley::testing::RecordedRequest& request) {
    // The names are compared exactly, case included. What is left keeps its order and its
    // duplicates, so a test can compare the whole list.
    Headers own;
    for (const auto& header : request.headers) {
        if (header.first != "Host" && header.first != "Content-Length") {
            own.push_back(header);
        }
    }
    return own;
}

// For a request that must stay in flight until the client gives up, as in the drain test that
// reaches its time limit.
inline pulley::testing::CannedResponse Hang() {
    pulley::testing::CannedResponse response;
    response.hang = true;
    return response;
}

inline pulley::DeviceServerDefinition TestDevice() {
    pulley::DeviceServerDefinition definition;
    definition.application.packageIdentifier = "com.talvo.skyqueue";
    definition.application.version = "1.0.0";
    definition.deviceModel = "samsung SM-G991B";
    return definition;
}

struct KitWorld {
    explicit KitWorld(pulley::Settings settings = pulley::Settings::Empty(),
                      pulley::DeviceServerDefinition device = TestDevice()) {
        // The folder exists before a server or a test uses it, and syncing its parent makes the
        // new directory entry durable too.
        files.CreateDirectories("/data");
        files.SyncDirectory("/");
        net = &world.EmplaceServer<pulley::NetServer>(world, pulley::NetSettings{0.005, true, 5.0});
        // The parameter hides the member of the same name, hence "this->". The lookup passed here
        // finds nothing for whatever name it is asked, so the result does not depend on the
        // machine that runs the tests.
        this->device = &world.EmplaceServer<pulley::DeviceServer>(
            world, settings, std::move(device), [](const char*) { return std::nullopt; }, files);
        advertising = &world.EmplaceServer<pulley::AdvertisingIdServer>(world, settings);
        host = &world.CreateObject("host").AddComponent<Host>();
    }

    double Now() const { return world.GetClock().TimeAsDouble(); }
    /// Steps until `done` or `maxFrames` frames.
    template <class F>
    bool StepUntil(F done, int maxFrames = 1000) {
        // The condition is checked before each frame, so one that already holds costs no game
        // time, and once more after the last frame. The default of 1000 frames is 100 s of game
        // time.
        for (int i = 0; i < maxFrames; ++i) {
            if (done()) {
                return true;
            }
            step.Frame();
        }
        return done();
    }

    // The order of these members matters: the file system is built before the folder and the world
    // that are given it, and the world before its stepper. Destruction runs the other way, so the
    // world goes while the file system still exists.
    pulley::MemoryFileSystem files;
    pulley::PersistentDataFolder folder{files, "/data"};
    pulley::World world;
    pulley::testing::Stepper step{world, 0.1};
    // Not owned: these point at objects created inside the world and must not be used after it.
    pulley::NetServer* net = nullptr;
    pulley::DeviceServer* device = nullptr;
    pulley::AdvertisingIdServer* advertising = nullptr;
    Host* host = nullptr;
};

} // namespace Talvo::Kit::EventKit::testing
