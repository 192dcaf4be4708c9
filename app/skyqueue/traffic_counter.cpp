/*
 * Watches a run through two taps. The constructor puts an observer on the network server to count
 * pings, and the first AfterFrame that finds the coordinator ready puts the recorder on the event
 * sender. AfterFrame also copies the sender's running total, so EventsSent is only as fresh as the
 * last such call and can be larger than the recorded list.
 */
#include "app/skyqueue/traffic_counter.h"

#include "engine/core/world.h"
#include "engine/net/net_server.h"
#include "event-kit/event_interceptor.h"
#include "event-kit/event_sender.h"
#include "template/coordination/game_coordinator_impl.h"
#include "template/flow/prototype_platform.h"
#include "template/flow/template_graph.h"

#include <nlohmann/json.hpp>

#include <algorithm>

namespace skyqueue {

namespace {

using Talvo::PrototypeTemplate::GameCoordinatorImpl;
using Talvo::PrototypeTemplate::GameCoordinatorInitializationStatus;
using Talvo::PrototypeTemplate::PrototypePlatform;
using Talvo::PrototypeTemplate::TemplateGraph;

// Asks the graph for its coordinator only after registration and initialisation are confirmed.
// Every unfinished state, and a coordinator of another type, gives null, which lets AfterFrame
// simply try again on the next frame.
GameCoordinatorImpl* ReadyCoordinator() {
    if (!TemplateGraph::IsRegistered() || !TemplateGraph::IsInitDone()) {
        return nullptr;
    }
    auto* coordinator = dynamic_cast<GameCoordinatorImpl*>(&TemplateGraph::GameCoordinator());
    if (coordinator == nullptr ||
        coordinator->GetStatus() != GameCoordinatorInitializationStatus::Ready) {
        return nullptr;
    }
    return coordinator;
}

} // namespace

// Reads the fields of each event passing through and leaves the builder unchanged.
struct TrafficCounter::Recorder final : Talvo::Kit::EventKit::EventInterceptor {
    void Intercept(Talvo::Kit::EventKit::Event::Builder& builder) override {
        SentEvent seen;
        for (const auto& [name, value] : builder.Fields()) {
            if (name == "event_type" &&
                value.GetKind() == Talvo::Kit::EventKit::EventValue::Kind::String) {
                seen.type = value.AsString();
            } else if (name == "value" &&
                       value.GetKind() == Talvo::Kit::EventKit::EventValue::Kind::String) {
                // The false argument turns parse exceptions off: malformed text gives a discarded
                // value, which is not an object, so the event is still listed, without a level id.
                const auto payload = nlohmann::json::parse(value.AsString(), nullptr, false);
                if (payload.is_object() && payload.contains("levelId") &&
                    payload["levelId"].is_number_integer()) {
                    seen.levelId = payload["levelId"].get<std::int32_t>();
                }
            }
        }
        // Added even when no field matched, so the list has one entry per intercepted event.
        events.push_back(std::move(seen));
    }
    std::vector<SentEvent> events;
};

TrafficCounter::TrafficCounter(pulley::World& world)
    : _world(world)
    , _recorder(std::make_shared<Recorder>()) {
    if (const auto* platform = world.FindServer<PrototypePlatform>()) {
        _pingUrls = {platform->Constants().SessionUrlDev, platform->Constants().SessionUrlProd};
    }
    if (auto* net = world.FindServer<pulley::NetServer>()) {
        // The callback captures this, which is why the destructor has to remove the observer
        // before the members go away.
        _observerId = net->AddSendObserver([this](const pulley::HttpRequest& request) {
            const bool ping =
                std::find(_pingUrls.begin(), _pingUrls.end(), request.Url()) != _pingUrls.end();
            // Only a request that has already failed at this moment is left out; one still under
            // way counts, whatever becomes of it later.
            if (ping && !(request.IsDone() && request.HasNetworkError())) {
                ++_pings;
            }
        });
    }
}

TrafficCounter::~TrafficCounter() {
    if (auto* net = _world.FindServer<pulley::NetServer>()) {
        net->RemoveSendObserver(_observerId);
    }
}

const std::vector<SentEvent>& TrafficCounter::Events() const {
    return _recorder->events;
}

void TrafficCounter::AfterFrame() {
    GameCoordinatorImpl* coordinator = ReadyCoordinator();
    if (coordinator == nullptr || coordinator->EventSender() == nullptr) {
        return;
    }
    // Without the flag the same recorder would be added again on every frame.
    if (!_attached) {
        coordinator->EventSender()->AddInterceptor(_recorder);
        _attached = true;
    }
    // Assigned rather than added, because the sender reports a total.
    _eventsSent = coordinator->EventSender()->EventsBuilt();
}

} // namespace skyqueue
