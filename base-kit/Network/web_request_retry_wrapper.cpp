/*
 * Drives one logical HTTP request through as many tries as its retry rule and two time limits
 * allow. SendWebRequest starts the Run coroutine, which sends the current request, polls it once
 * per frame, classifies the outcome, and either ends with a status or swaps in a fresh request
 * from the creator. Abort and Run communicate through the `_explicitStop` flag, which Run looks at
 * after each wait.
 */
#include "base-kit/Network/web_request_retry_wrapper.h"

#include "base-kit/Utils/precondition.h"

#include <stdexcept>

namespace Talvo::Kit::BaseKit::Network {

namespace {

std::shared_ptr<pulley::HttpRequest> Make(const WebRequestRetryWrapper::RequestCreator& creator) {
    std::shared_ptr<pulley::HttpRequest> request = creator();
    // Checked for the first request in the constructor and for each replacement, so a creator
    // returning null throws in the middle of a run as well.
    if (!request) {
        throw std::logic_error("the request creator of a WebRequestRetryWrapper made no request");
    }
    return request;
}

/// The status of a try that did not succeed: by its flags, TimeOut when it has no answer yet.
RequestErrorStatus FailureStatus(const pulley::HttpRequest& request) {
    return request.HasHttpError()      ? RequestErrorStatus::HttpError
           : request.HasNetworkError() ? RequestErrorStatus::NetWorkError
                                       : RequestErrorStatus::TimeOut;
}

} // namespace

// Ownership by shared_ptr is required, because SendWebRequest calls shared_from_this.
std::shared_ptr<WebRequestRetryWrapper>
WebRequestRetryWrapper::Create(pulley::World& world, RequestCreator creator,
                               RequestShouldRetry shouldRetry, int timeOutByTry,
                               int totalRequestTimeout) {
    return std::make_shared<WebRequestRetryWrapper>(Key{}, world, std::move(creator),
                                                    std::move(shouldRetry), timeOutByTry,
                                                    totalRequestTimeout);
}

// Initialisers run in the order the class declares its members, so `_requestCreator` must be
// declared before `_request`, which calls it. The comma expression checks the creator before
// moving it.
WebRequestRetryWrapper::WebRequestRetryWrapper(Key, pulley::World& world, RequestCreator creator,
                                               RequestShouldRetry shouldRetry, int timeOutByTry,
                                               int totalRequestTimeout)
    : ShouldRetry(shouldRetry ? std::move(shouldRetry) : RequestShouldRetry(&DefaultShouldRetry))
    , _net(&world.GetServer<pulley::NetServer>())
    , _clock(&world.GetClock())
    , _requestCreator((Utils::Precondition::CheckNotNull(creator), std::move(creator)))
    , _totalRetriesTimeout(totalRequestTimeout)
    , _timeOutByTry(timeOutByTry)
    , _request(Make(_requestCreator)) {}

WebRequestRetryWrapper::~WebRequestRetryWrapper() {
    if (_request && _request->GetState() == pulley::HttpRequest::State::InFlight) {
        _request->Abort();
    }
}

pulley::Routine WebRequestRetryWrapper::SendWebRequest() {
    // The coroutine keeps this shared pointer in its frame, so the wrapper stays alive while the
    // routine is suspended, even if the caller drops its own.
    return Run(shared_from_this());
}

void WebRequestRetryWrapper::Abort() {
    // Run sees this flag when it next resumes and ends without another try; the status below is
    // already Canceled before that.
    _explicitStop = true;
    if (_request) {
        _request->Abort();
    }
    _requestStatus = RequestErrorStatus::Canceled;
}

bool WebRequestRetryWrapper::DefaultShouldRetry(const WebRequestRetryWrapper& wrapper) {
    const pulley::HttpRequest& request = *wrapper.Request();
    // A 503 is retried whatever the try count, leaving the total limit to bound such retries; a
    // 404 fails here and also below, where an HTTP error rules out a retry.
    if (request.IsDone() && request.HasHttpError() && request.StatusCode() >= 500) {
        return true;
    }
    // The count already includes the try just made. With a limit of 3, time-outs of tries 1 and 2
    // are retried and that of try 3 is not.
    return wrapper.TimedOut() && !request.HasHttpError() && !request.HasNetworkError() &&
           wrapper.currentNumberOfTry() < _defaultNumberOfRetry;
}

void WebRequestRetryWrapper::ReplaceRequest() {
    // Releasing a request still in flight (a try cut by its limit) stops it.
    if (_request->GetState() == pulley::HttpRequest::State::InFlight) {
        _request->Abort();
    }
    // Each try needs a new request object, since Run sends only one that has not been sent before.
    _request = Make(_requestCreator);
}

pulley::Routine WebRequestRetryWrapper::Run(std::shared_ptr<WebRequestRetryWrapper> self) {
    WebRequestRetryWrapper& w = *self;
    w._explicitStop = false;
    w._timedOut = false;
    // Set once per run and left alone by retries, so the total limit also covers earlier tries and
    // the pauses between them.
    w._firstRequestStartTime = w.Now();
    const auto perTry = static_cast<float>(w._timeOutByTry);
    const auto total = static_cast<float>(w._totalRetriesTimeout);
    for (;;) {
        w._requestTryStartTime = w.Now();
        if (!w._request->IsSent()) { // one aborted before the send is done already
            w._net->Send(w._request);
        }
        ++w._currentNumberOfTry;

        // Whichever limit comes first ends the wait. With 10 seconds per try and 15 in total, a
        // second try starting at second 12 is cut at 15, not 22.
        while (!w._explicitStop && !w._request->IsDone() &&
               w.Now() - w._requestTryStartTime < perTry &&
               w.Now() - w._firstRequestStartTime < total) {
            co_await pulley::NextFrame();
        }

        // Tested before the answer, so a stopped run reports Canceled even if a response arrived
        // in the same frame.
        if (w._explicitStop) {
            w._requestStatus = RequestErrorStatus::Canceled;
            co_return;
        }
        // A request that is done counts by its answer, whatever limit was reached in the same
        // frame: a 2xx that arrived is a delivery, and calling it a failure would send it again.
        const bool done = w._request->IsDone();
        if (done && !w._request->HasNetworkError() && !w._request->HasHttpError()) {
            w._timedOut = false;
            w._requestStatus = RequestErrorStatus::None;
            co_return;
        }
        // Asked only after a try has failed, and ahead of the limits and the retry rule: being
        // offline ends the run at once and takes precedence over TimeOut or an HTTP error.
        if (!w.isConnectedToInternet()) {
            w._requestStatus = RequestErrorStatus::NoInternetConnection;
            co_return;
        }
        if (w.Now() - w._firstRequestStartTime >= total) {
            w._timedOut = !done;
            // An answer that arrived keeps its own error even at the total limit; TimeOut is for a
            // request still unanswered.
            w._requestStatus = done ? FailureStatus(*w._request) : RequestErrorStatus::TimeOut;
            co_return;
        }
        // Must be set before the retry rule runs, because DefaultShouldRetry reads it through
        // TimedOut().
        w._timedOut = !done && w.Now() - w._requestTryStartTime >= perTry;
        if (w.ShouldRetry ? w.ShouldRetry(w) : DefaultShouldRetry(w)) {
            co_await pulley::WaitForSeconds(MinimalWaitTimeBetweenRetries);
            // Abort may have been called during the pause; without this test a replacement would
            // still be created and sent.
            if (w._explicitStop) {
                w._requestStatus = RequestErrorStatus::Canceled;
                co_return;
            }
            w.ReplaceRequest();
            w._timedOut = false;
            continue;
        }
        // The retry rule declined, so the last try's own failure becomes the result of the whole
        // run.
        w._requestStatus = FailureStatus(*w._request);
        co_return;
    }
}

} // namespace Talvo::Kit::BaseKit::Network
