/*
 * Builds events, holds them in the queue, mirrors the queue to the event file and posts batches
 * from routines on the host component. Initialize must succeed before SendEvent, which queues and
 * saves the event and, when online, restarts the debounced SendJob. That job takes a batch and
 * StartPost gives it a routine of its own; when the request ends, Settle forgets the events or
 * puts them back. A post's settled flag makes sure its batch is dealt with once, whether by its
 * routine, a refused start or AbortInFlightAndRequeue.
 */
#include "event-kit/event_sender.h"

#include "base-kit/Utils/precondition.h"
#include "engine/core/log.h"
#include "event-kit/advertising_id_utils.h"
#include "event-kit/batch_outcome.h"
#include "event-kit/local_attribution_sdk.h"
#include "event-kit/query.h"

#include <algorithm>
#include <stdexcept>

namespace Talvo::Kit::EventKit {

namespace {

using Kit::BaseKit::Utils::Precondition;

// Passes the checked value on, so a pointer can be checked inside the constructor's initialiser
// list.
template <class T>
T Checked(T value) {
    Precondition::CheckNotNull(value);
    return value;
}

} // namespace

const pulley::WaitForSeconds EventSender::WaitDebounceTime{EventSender::SendJobDebounceTime};

// Members are initialised in the order the class declares them: _routineHost has to come before
// the members that use host, so that the check runs first, and _dataFolder before _attribution,
// whose default reads it.
EventSender::EventSender(pulley::Component* host,
                         std::shared_ptr<Kit::BaseKit::Devices::DeviceManager> deviceManager,
                         EventSenderPlatform platform)
    : _routineHost(Checked(host))
    , _deviceManager(Checked(std::move(deviceManager)))
    , _net(&host->GetWorld().GetServer<pulley::NetServer>())
    , _device(&host->GetWorld().GetServer<pulley::DeviceServer>())
    , _advertising(&host->GetWorld().GetServer<pulley::AdvertisingIdServer>())
    , _dataFolder(std::move(platform.dataFolder))
    , _attribution(platform.attribution ? std::move(platform.attribution)
                                        : std::make_shared<LocalAttributionSdk>(_dataFolder))
    , _utcNow(platform.utcNow ? std::move(platform.utcNow)
                              : [] { return std::chrono::system_clock::now(); })
    , _journal(std::move(platform.journal)) {}

// Clears the pointer shared with the advertising id callback, so a late answer finds no sender.
// The routines are stopped because their bodies use this object. Nothing is requeued or saved
// here; AbortInFlightAndRequeue does that.
EventSender::~EventSender() {
    *_self = nullptr;
    _sendJobRoutine.Stop();
    for (const auto& post : _posts) {
        post->routine.Stop();
    }
}

// Counts from the clock's epoch in ticks of 100 ns, with no time zone offset applied. 12,345,678
// ticks become 1234.5678 and are cut to 1234. Present-day counts are above 2^53, so the conversion
// to double can round by a tick; integer division could therefore give a different millisecond at
// a boundary.
std::int64_t EventSender::LocalTimestampMillis(std::chrono::system_clock::time_point utc) {
    using Ticks = std::chrono::duration<std::int64_t, std::ratio<1, 10'000'000>>;
    const std::int64_t ticks =
        std::chrono::duration_cast<Ticks>(utc - std::chrono::system_clock::time_point{}).count();
    return static_cast<std::int64_t>(static_cast<double>(ticks) / 10000.0);
}

void EventSender::CheckInitialized() const {
    if (!_initialized) {
        throw std::logic_error(std::string(NotInitializedMessage));
    }
}

// Empty until Initialize has set the provider. InitAttributionForAndroid relies on the provider
// being set before it runs.
std::string EventSender::InstallationId() const {
    return _installationIdProvider ? _installationIdProvider->GetInstallationId() : std::string();
}

std::size_t EventSender::PostsInFlight() const {
    return static_cast<std::size_t>(std::count_if(
        _posts.begin(), _posts.end(), [](const auto& post) { return post->routine.IsRunning(); }));
}

// ---- initialisation ------------------------------------------------------------------------

void EventSender::Initialize(
    std::shared_ptr<Kit::BaseKit::InstallationIdProvider> installationIdProvider, bool prod,
    bool wwConfig, std::optional<std::string> attributionKey, std::string eventUrl,
    std::string xAppKey, std::string iOSAppId) {
    // This flag is set near the end, so a call that threw part way can be repeated; Load replaces
    // the queue's content, so a repeat does not double the saved events.
    if (_initialized) {
        throw std::logic_error(std::string(InitializeTwiceMessage));
    }
    Precondition::CheckNotNull(installationIdProvider);
    _installationIdProvider = std::move(installationIdProvider);
    // The parameters have the members' names and are moved from here on, so later lines must read
    // the values through this->.
    this->xAppKey = std::move(xAppKey);
    _iOSAppId = std::move(iOSAppId);
    this->attributionKey = std::move(attributionKey);
    this->eventUrl = std::move(eventUrl);
    _prod = prod;
    _wwConfig = wwConfig;

    _eventStorage = std::make_unique<EventStorage>(_dataFolder);
    std::vector<Event> saved = _eventStorage->GetSavedEvents();
    // Counted before the move below empties the vector.
    const std::size_t savedCount = saved.size();
    // Only the queue is trimmed here; the file gets the shorter list with the next SaveQueue.
    if (_queue.Load(std::move(saved)) > 0) {
        pulley::Log::Warning("[EventSender] the event file holds " + std::to_string(savedCount) +
                             " events; the newest " +
                             std::to_string(MaximumNumberOfEventsPersisted) + " are kept");
    }
    InitAttribution();
    if (!_prod) {
        pulley::Log::Info("Game Event Sender URL: " + this->eventUrl);
    }
    // Set after InitAttribution, which can throw, and before the advertising id is requested,
    // because that callback calls SendEvent, which demands an initialised sender.
    _initialized = true;

    SendAdvertisingIdentifier();
}

void EventSender::InitAttribution() {
    _attribution->SetIsDebug(false);
    InitAttributionForAndroid();
}

// Runs without any platform test. Both checks come before the first SDK call, so a missing setting
// leaves the SDK untouched, and the customer id is set before the start.
void EventSender::InitAttributionForAndroid() {
    if (!_device->Application().packageIdentifier) {
        throw std::runtime_error(
            "The application identifier for the attribution SDK is missing: the build reports "
            "no package identifier; set it in the attribution SDK's settings "
            "(SKYQUEUE_PACKAGE_ID)");
    }
    if (!attributionKey) {
        throw std::runtime_error("The attribution SDK developer key is missing: set it in the "
                                 "attribution SDK's settings (AttributionDevKey)");
    }
    _attribution->InitSdk(*attributionKey, "");
    _attribution->SetCustomerUserId(InstallationId());
    _attribution->StartSdk();
}

// The callback holds only a weak pointer, since the answer may come after the sender is gone. A
// missing id is passed on as an event without a value. Errors are logged here so that they do not
// escape into the server that runs the callback.
void EventSender::SendAdvertisingIdentifier() {
    const std::weak_ptr<EventSender*> self = _self;
    AdvertisingIdUtils::GetAsyncAdvertisingId(
        *_advertising, [self](const std::optional<std::string>& advertisingId) {
            const std::shared_ptr<EventSender*> alive = self.lock();
            if (!alive || *alive == nullptr) {
                return;
            }
            try {
                (*alive)->SendEvent("advertising_id", advertisingId);
            } catch (const std::exception& error) {
                pulley::Log::Error(std::string("[EventSender] advertising_id not sent: ") +
                                   error.what());
            }
        });
}

void EventSender::EnableTrackingTransparency(bool enabled) {
    pulley::Log::Warning(enabled ? "ATT is currently only supported on iOs"
                                 : "App Tracking Transparency isn't desired, make sure this is "
                                   "normal");
}

void EventSender::AddInterceptor(std::shared_ptr<EventInterceptor> interceptor) {
    CheckInitialized();
    Precondition::CheckNotNull(interceptor);
    // Compares pointers: adding the same object twice has no effect, and interceptors run in the
    // order they were added.
    if (std::find(_interceptors.begin(), _interceptors.end(), interceptor) == _interceptors.end()) {
        _interceptors.push_back(std::move(interceptor));
    }
}

// ---- events --------------------------------------------------------------------------------

void EventSender::SendEvent(std::optional<std::string> eventType,
                            std::optional<std::string> value) {
    CheckInitialized();
    Event::Builder builder(std::move(eventType), std::move(value));
    builder.Put("installation_id", InstallationId())
        .Put("local_ts_millis", LocalTimestampMillis(_utcNow()))
        .Put("online", IsReachable())
        .Put("vendor_id", VendorId)
        .Put("attribution_id", _attribution->GetAttributionId().value_or(""))
        .Put("os_version", _deviceManager->GetDeviceVersion());
    // Loops over a copy, so an interceptor may call AddInterceptor from inside Intercept; the new
    // one takes part from the next event. If one throws, nothing has been queued or saved yet.
    for (const auto& interceptor : std::vector(_interceptors)) {
        interceptor->Intercept(builder);
    }
    Event event = builder.Build();
    ++_eventsBuilt;
    // Read once for both decisions below, so an event that becomes pending also gets a send job.
    // An offline event is stored without one and leaves with a later batch.
    const bool online = IsReachable();
    if (online) {
        _queue.AddPending(event);
    } else {
        _queue.AddStored(event);
    }
    // In the file before any post can carry it: a crash from here on keeps it.
    SaveQueue();
    if (_journal) {
        _journal(event);
    }
    if (online) {
        ScheduleSendJob();
    }
}

// Each call restarts the wait, so a burst of events spaced closer than the debounce time goes out
// as one batch, after the last of them. A post already started has its own routine and is not
// stopped.
void EventSender::ScheduleSendJob() {
    _sendJobRoutine.Stop();
    _sendJobRoutine = _routineHost->StartRoutine(SendJob());
}

pulley::Routine EventSender::SendJob() {
    co_await WaitDebounceTime;
    if (!IsReachable()) {
        co_return; // the in-memory events wait for a later job
    }
    EventQueue::Batch batch = _queue.TakeBatch();
    if (batch.events.empty()) {
        co_return;
    }
    StartPost(std::move(batch));
}

// Writes the whole queue, in-flight events included. A FileError is not passed on: _fileStale
// records that the file lags behind the queue, and the warning appears once per sender.
void EventSender::SaveQueue() {
    try {
        _eventStorage->SaveEvents(_queue.All());
        _fileStale = false;
    } catch (const pulley::FileError& error) {
        _fileStale = true;
        if (!_warnedUnwritable) {
            _warnedUnwritable = true;
            pulley::Log::Warning("[EventSender] the event file " +
                                 _eventStorage->EventStorageFilePath() + " cannot be written (" +
                                 error.what() +
                                 "); events are kept in memory for this run and each change "
                                 "tries the file again");
        }
    }
}

// ---- posts ---------------------------------------------------------------------------------

void EventSender::StartPost(EventQueue::Batch batch) {
    if (!_prod) {
        pulley::Log::Debug("[EventSender] send batch of: " + std::to_string(batch.events.size()) +
                           " events.");
    }
    const std::string body = Event::ToJson(batch.events);
    auto post = std::make_shared<Post>();
    post->batch = batch.id;
    post->size = batch.events.size();
    post->wrapper = Query::CreatePostWrapper(_routineHost->GetWorld(), eventUrl, body, xAppKey);
    // Listed before the routine starts, because PostBatch can reach Settle before StartRoutine
    // returns, and Settle removes the post from this list. The settled test below tells that case
    // from a routine that never ran.
    _posts.push_back(post);
    post->routine = _routineHost->StartRoutine(PostBatch(post));
    if (!post->settled && !post->routine.IsRunning()) {
        // The host refused the routine (inactive): keep the events rather than lose them.
        post->settled = true;
        std::erase(_posts, post);
        Requeue(post->batch);
    }
}

// The shared pointer is taken by value, so the routine keeps the post alive after Settle has
// removed it from _posts.
pulley::Routine EventSender::PostBatch(std::shared_ptr<Post> post) {
    co_await post->wrapper->SendWebRequest();
    Settle(*post);
}

void EventSender::Settle(Post& post) {
    if (post.settled) {
        return;
    }
    post.settled = true;
    // What the switch needs is copied out before the post leaves _posts; holding the wrapper also
    // keeps the request reference valid.
    const std::shared_ptr<Kit::BaseKit::Network::WebRequestRetryWrapper> wrapper = post.wrapper;
    const auto status = wrapper->requestStatus();
    const pulley::HttpRequest& request = *wrapper->Request();
    const long httpStatus = request.StatusCode();
    const EventQueue::BatchId batch = post.batch;
    const std::size_t size = post.size;
    std::erase_if(_posts, [&](const auto& p) { return p.get() == &post; });
    switch (DecideBatchOutcome(status, httpStatus)) {
    case BatchOutcome::Delivered:
        _queue.Settle(batch);
        SaveQueue();
        break;
    case BatchOutcome::Dropped:
        pulley::Log::Warning("[EventSender] a batch of " + std::to_string(size) +
                             " events was refused (" + request.ErrorText() + ") and is dropped");
        _queue.Settle(batch);
        SaveQueue();
        break;
    case BatchOutcome::Requeued: {
        // The status value is the index into the names, so they must follow the enumerators' order
        // from 0.
        std::string reason(EnumNames(status)[static_cast<std::size_t>(status)]);
        if (!request.ErrorText().empty() && request.IsDone()) {
            reason += ": " + request.ErrorText();
        }
        // No send job is scheduled here, so a failing server is not retried in a loop; the events
        // leave with the next job that SendEvent starts.
        Requeue(batch);
        if (!_warnedNotDelivered) {
            _warnedNotDelivered = true;
            pulley::Log::Warning("[EventSender] events not delivered to " + eventUrl + " (" +
                                 reason +
                                 "): kept in the event file for the next run; this warning is "
                                 "not repeated in this run");
        } else {
            pulley::Log::Info("[EventSender] a batch of " + std::to_string(size) +
                              " events was not delivered (" + reason +
                              "); it goes back to the persisted events");
        }
        break;
    }
    }
}

// The file already lists events in flight, in the same order, so returning them changes nothing in
// it. A write is needed only if the limit dropped some or an earlier write failed.
void EventSender::Requeue(EventQueue::BatchId batch) {
    if (_queue.Requeue(batch) > 0) {
        SaveQueue();
    } else {
        SaveQueueIfStale();
    }
}

// ---- the end of a run ----------------------------------------------------------------------

bool EventSender::IsIdle() const {
    // Idle does not mean empty: stored events may still be waiting in the queue.
    return !_sendJobRoutine.IsRunning() && PostsInFlight() == 0;
}

std::size_t EventSender::AbortInFlightAndRequeue() {
    _sendJobRoutine.Stop();
    // Counted before StorePending clears the flags. With 2 pending events and one post of 3, the
    // result is 5; events that were already stored are not included.
    std::size_t kept = _queue.PendingCount();
    std::size_t dropped = 0;
    // Iterates over a copy, so the loop does not depend on changes to _posts. Marking the post
    // settled before Abort makes Settle return at once if the abort resumes PostBatch; otherwise
    // the batch could be handled twice.
    for (const auto& post : std::vector(_posts)) {
        if (post->settled) {
            continue;
        }
        post->settled = true;
        post->wrapper->Abort();
        post->routine.Stop();
        kept += post->size;
        dropped += _queue.Requeue(post->batch);
    }
    _posts.clear();
    dropped += _queue.StorePending();
    // Before Initialize there is no storage, but the queue is empty then and nothing can be
    // dropped, so SaveQueue is not reached without it.
    if (dropped > 0) {
        SaveQueue();
    } else if (_eventStorage) {
        SaveQueueIfStale();
    }
    return kept;
}

} // namespace Talvo::Kit::EventKit
