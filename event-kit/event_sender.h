// EventSender: builds every analytics event, adds the common fields, and either queues it for a
// debounced batch post (network reachable) or appends it to the persisted queue (not reachable).
//
// Fields of every event, after "event_type" and "value", in order: "installation_id",
// "local_ts_millis" (UTC milliseconds since 1970, the part below a millisecond dropped),
// "online", "vendor_id" ("android-vendor-id"), "attribution_id" (the attribution SDK's device
// identifier, "" when it has none), "os_version" (the device manager's GetDeviceVersion); then
// those of the interceptors, in registration order.
//
// Send job: every online event (re)starts a 1.5 s wait of game time; when it ends with the
// network reachable, one batch takes the in-memory events, then the persisted ones (oldest first
// in each group), and is posted as one JSON body (Query) with no callback. When the post ends,
// DecideBatchOutcome (batch_outcome.h) says whether the batch was delivered, dropped (a 4xx) or
// goes back to the persisted queue, each event in its old place. Persisted events leave only
// with a send job, which only an online event schedules.
//
// No event is lost to a crash: the event file holds every event the sender holds (EventQueue):
// the persisted queue, the events waiting in memory for a send job and the batches in flight,
// oldest first. An event is in the file before SendEvent returns, so before any post carries it,
// and leaves it only when its batch is answered with a 2xx or refused for good. Events in flight
// are not taken by another send job; after a restart they are ordinary persisted events again,
// so a batch whose answer was never seen may reach the server twice.
//
// The persisted queue holds at most 300 events (the oldest dropped first). The file is rewritten
// whole (atomically) after each change. When it cannot be written the events stay in memory for
// the run, one warning says so, and the next change tries again. An event file that cannot be
// decoded at initialisation is moved aside and the queue starts empty (event_storage.h); a file
// of more than 300 events keeps its newest 300.
//
// Warnings: the first batch of a run that is not delivered (the endpoint unreachable or
// refusing for now) gets one warning with the address; later ones are information lines. A
// batch refused for good is a warning every time.
//
// Life cycle: created -> initialised (Initialize succeeded; for the rest of the run). Several
// posts may be in flight at once. The host must outlive the sender; its world must have a
// NetServer, a DeviceServer and an AdvertisingIdServer.
#pragma once

#include "base-kit/Devices/device_manager.h"
#include "base-kit/Devices/installation_id_provider.h"
#include "base-kit/Network/web_request_retry_wrapper.h"
#include "engine/core/component.h"
#include "engine/core/persistent_data_folder.h"
#include "engine/core/routine.h"
#include "engine/device/advertising_id_server.h"
#include "engine/device/device_server.h"
#include "engine/net/net_server.h"
#include "event-kit/attribution_sdk.h"
#include "event-kit/event.h"
#include "event-kit/event_drain.h"
#include "event-kit/event_interceptor.h"
#include "event-kit/event_queue.h"
#include "event-kit/event_sender_interface.h"
#include "event-kit/event_storage.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Talvo::Kit::EventKit {

/// What the sender needs from the platform beyond its host's servers.
struct EventSenderPlatform {
    explicit EventSenderPlatform(pulley::PersistentDataFolder folder)
        : dataFolder(std::move(folder)) {}

    /// Where the event file lives.
    pulley::PersistentDataFolder dataFolder;
    /// Default (null): a LocalAttributionSdk on the data folder.
    std::shared_ptr<AttributionSdk> attribution;
    /// The UTC clock of "local_ts_millis". Default (empty): the system clock.
    std::function<std::chrono::system_clock::time_point()> utcNow;
    /// Told of every event SendEvent accepts, once the event file holds it (or, when the file
    /// cannot be written, once memory does) and before any post can carry it. A journal of what
    /// the sender was handed, for soak runs; empty by default.
    std::function<void(const Event& event)> journal;
};

class EventSender final : public IEventSender, public Drainable {
public:
    static constexpr int MaximumNumberOfEventsPersisted = 300;
    static constexpr float SendJobDebounceTime = 1.5f;
    /// The one 1.5-second wait every send job uses.
    static const pulley::WaitForSeconds WaitDebounceTime;
    static constexpr std::string_view NotInitializedMessage =
        "Game Event Sender is not yet initialized, please call `initialize()` before any other "
        "call";
    static constexpr std::string_view InitializeTwiceMessage = "Initialize can't be called twice";
    static constexpr std::string_view VendorId = "android-vendor-id";

    /// Throws NullArgumentError "Object is null" for a null host or device manager, and
    /// std::logic_error when the host's world lacks a server the sender uses.
    EventSender(pulley::Component* host,
                std::shared_ptr<Kit::BaseKit::Devices::DeviceManager> deviceManager,
                EventSenderPlatform platform);
    /// Stops the send job and the post routines (a request already sent finishes on its own).
    ~EventSender() override;
    EventSender(const EventSender&) = delete;
    EventSender& operator=(const EventSender&) = delete;

    /// In order: refuses a second call (std::logic_error "Initialize can't be called twice");
    /// keeps the arguments; loads the persisted queue; starts the attribution SDK (set debug off,
    /// initialise with the key and "" as application identifier, customer user id = the
    /// installation id, start), which throws std::runtime_error when the build has no package
    /// identifier or the key is null; logs "Game Event Sender URL: <url>" unless prod; becomes
    /// initialised; then asks for the advertising identifier and, when it arrives, sends it as an
    /// "advertising_id" event (one the builder refuses, such as none at all, is logged and not
    /// sent). A failure before "initialised" leaves the sender uninitialised. The provider must
    /// not be null ("Object is null").
    void Initialize(std::shared_ptr<Kit::BaseKit::InstallationIdProvider> installationIdProvider,
                    bool prod, bool wwConfig, std::optional<std::string> attributionKey,
                    std::string eventUrl, std::string xAppKey, std::string iOSAppId) override;
    /// Android build: only a warning ("ATT is currently only supported on iOs", or for false
    /// "App Tracking Transparency isn't desired, make sure this is normal").
    void EnableTrackingTransparency(bool enabled) override;
    /// Throws std::logic_error (NotInitializedMessage) before Initialize, NullArgumentError
    /// "Should not be null" for a null type or value, an interceptor's error and the device
    /// manager's error. An event file that cannot be written is not an error of the call: the
    /// event is kept in memory (see the header comment).
    void SendEvent(std::optional<std::string> eventType, std::optional<std::string> value) override;
    /// Registers an interceptor once (the same object again is ignored). Requires Initialize
    /// (std::logic_error); a null interceptor is refused ("Object is null").
    void AddInterceptor(std::shared_ptr<EventInterceptor> interceptor);

    /// The installation identifier; "" before Initialize.
    std::string InstallationId() const;
    bool IsInitialized() const { return _initialized; }
    /// The in-memory queue: events waiting for the next send job, oldest first.
    std::vector<Event> PendingEvents() const { return _queue.Pending(); }
    /// The persisted queue, oldest first (events in flight not included).
    std::vector<Event> PersistedEvents() const { return _queue.Stored(); }
    /// Every event not yet delivered nor refused: what the event file holds (or would hold, when
    /// it cannot be written).
    std::size_t EventsWaiting() const { return _queue.Size(); }
    bool IsSendJobScheduled() const { return _sendJobRoutine.IsRunning(); }
    std::size_t PostsInFlight() const;
    /// Events SendEvent has built, whether queued for a post or persisted.
    std::uint64_t EventsBuilt() const { return _eventsBuilt; }

    bool IsIdle() const override;
    std::size_t AbortInFlightAndRequeue() override;

    /// "local_ts_millis" of a UTC time: the 100-nanosecond ticks since 1970-01-01 as a double,
    /// divided by ten thousand, truncated toward zero.
    static std::int64_t LocalTimestampMillis(std::chrono::system_clock::time_point utc);

private:
    struct Post {
        EventQueue::BatchId batch = 0;
        std::size_t size = 0;
        std::shared_ptr<Kit::BaseKit::Network::WebRequestRetryWrapper> wrapper;
        pulley::RoutineHandle routine;
        bool settled = false;
    };

    void CheckInitialized() const;
    bool IsReachable() const { return _net->IsReachable(); }
    void InitAttribution();
    void InitAttributionForAndroid();
    void SendAdvertisingIdentifier();
    void ScheduleSendJob();
    pulley::Routine SendJob();
    void StartPost(EventQueue::Batch batch);
    pulley::Routine PostBatch(std::shared_ptr<Post> post);
    void Settle(Post& post);
    /// Puts a batch back among the persisted events; rewrites the file when the bound dropped
    /// some (or an earlier write failed).
    void Requeue(EventQueue::BatchId batch);
    /// Rewrites the event file with everything the queue holds. A failure is a warning (once a
    /// run); the events stay in memory and the next call tries again.
    void SaveQueue();
    void SaveQueueIfStale() {
        if (_fileStale) {
            SaveQueue();
        }
    }

    pulley::Component* const _routineHost;
    const std::shared_ptr<Kit::BaseKit::Devices::DeviceManager> _deviceManager;
    pulley::NetServer* _net;
    pulley::DeviceServer* _device;
    pulley::AdvertisingIdServer* _advertising;
    pulley::PersistentDataFolder _dataFolder;
    std::shared_ptr<AttributionSdk> _attribution;
    std::function<std::chrono::system_clock::time_point()> _utcNow;
    const std::chrono::system_clock::time_point _epochDateTime{};

    std::optional<std::string> attributionKey;
    std::string eventUrl;
    std::string xAppKey;
    std::string _iOSAppId;
    std::shared_ptr<Kit::BaseKit::InstallationIdProvider> _installationIdProvider;
    std::function<void(const Event&)> _journal;
    std::unique_ptr<EventStorage> _eventStorage;
    EventQueue _queue{static_cast<std::size_t>(MaximumNumberOfEventsPersisted)};
    pulley::RoutineHandle _sendJobRoutine;
    std::vector<std::shared_ptr<EventInterceptor>> _interceptors;
    std::vector<std::shared_ptr<Post>> _posts;
    bool _initialized = false;
    std::uint64_t _eventsBuilt = 0;
    /// The file lags behind the queue: its last write failed.
    bool _fileStale = false;
    bool _warnedUnwritable = false;
    bool _warnedNotDelivered = false;
    bool _prod = false;
    bool _wwConfig = false;
    // Callbacks that may outlive the sender (the advertising id) check it is still there.
    std::shared_ptr<EventSender*> _self = std::make_shared<EventSender*>(this);
};

} // namespace Talvo::Kit::EventKit
