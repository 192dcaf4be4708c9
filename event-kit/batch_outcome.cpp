/*
 * Maps the way a post ended to the fate of its events, using nothing but its two arguments. Only a
 * clear success or a lasting refusal lets events go; every other case keeps them.
 */
#include "event-kit/batch_outcome.h"

namespace Talvo::Kit::EventKit {

namespace {

// True for 404, false for 429 and 503.
bool RefusedForGood(long httpStatus) {
    return httpStatus >= 400 && httpStatus < 500 && httpStatus != 408 && httpStatus != 429;
}

} // namespace

BatchOutcome DecideBatchOutcome(Kit::BaseKit::Network::RequestErrorStatus status, long httpStatus) {
    using Kit::BaseKit::Network::RequestErrorStatus;
    switch (status) {
    case RequestErrorStatus::None:
        // None alone is not enough: 204 counts as delivered, 302 is requeued.
        return httpStatus >= 200 && httpStatus < 300 ? BatchOutcome::Delivered
                                                     : BatchOutcome::Requeued;
    case RequestErrorStatus::HttpError:
        return RefusedForGood(httpStatus) ? BatchOutcome::Dropped : BatchOutcome::Requeued;
    case RequestErrorStatus::NetWorkError:
    case RequestErrorStatus::TimeOut:
    case RequestErrorStatus::NoInternetConnection:
    case RequestErrorStatus::Canceled:
        return BatchOutcome::Requeued;
    }
    return BatchOutcome::Requeued; // a value outside the enumeration: keep the events
}

} // namespace Talvo::Kit::EventKit
