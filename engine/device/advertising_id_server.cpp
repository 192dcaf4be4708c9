/*
 * Queues identifier requests, each stamped with the current frame number, and answers them from a
 * callback run in the network phase. The constructor reads the answer and the on/off switch from
 * the settings, but both are consulted at delivery, so a change also affects requests already
 * waiting. The destructor unregisters through the world, which must still exist then.
 */
#include "engine/device/advertising_id_server.h"

#include "engine/core/log.h"

#include <stdexcept>

namespace pulley {

AdvertisingIdServer::AdvertisingIdServer(World& world, const Settings& settings)
    : _world(world)
    , _phaseId(
          world.AddPhaseCallback(FramePhase::Network, "advertising id", [this] { Deliver(); })) {
    try {
        if (settings.Has(advertising_id_settings::kAdvertisingId)) {
            _answer = settings.GetString(advertising_id_settings::kAdvertisingId);
        } else {
            _answer = std::string(advertising_id_settings::kLimitedTrackingId);
        }
        _answers = settings.GetBool(advertising_id_settings::kAdvertisingIdAnswers, true);
    } catch (...) {
        // The destructor does not run when a constructor throws, so the callback capturing this
        // must be removed here.
        world.RemovePhaseCallback(_phaseId);
        throw;
    }
}

AdvertisingIdServer::~AdvertisingIdServer() {
    _world.RemovePhaseCallback(_phaseId);
}

void AdvertisingIdServer::RequestAdvertisingIdentifierAsync(AdvertisingIdCallback callback) {
    if (!callback) {
        throw std::invalid_argument("an advertising id request needs a callback");
    }
    ++_requestCount;
    _pending.push_back({std::move(callback), _world.GetClock().FrameCount()});
}

void AdvertisingIdServer::Deliver() {
    if (!_answers || _pending.empty()) {
        return;
    }
    const std::int64_t frame = _world.GetClock().FrameCount();
    // Callbacks may make new requests: answer only those of earlier frames, from a copy.
    std::vector<Pending> due;
    std::vector<Pending> later;
    // A request stamped 7 stays in later while the count is 7 and becomes due at 8.
    for (Pending& pending : _pending) {
        (pending.frame < frame ? due : later).push_back(std::move(pending));
    }
    _pending = std::move(later);
    const bool trackingEnabled =
        _answer.has_value() && *_answer != advertising_id_settings::kLimitedTrackingId;
    // Copied so that a callback calling SetAnswer cannot change what the rest of this batch
    // receives.
    const std::optional<std::string> answer = _answer;
    for (Pending& pending : due) {
        try {
            pending.callback(answer, trackingEnabled, std::string());
        } catch (const std::exception& error) {
            Log::Error(std::string("Exception in an advertising id callback: ") + error.what());
        }
    }
}

} // namespace pulley
