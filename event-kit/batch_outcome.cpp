/*
 * Maps the way a post ended to the fate of its batch, looking at the HTTP status for HttpError
 * alone.
 */
#include "event-kit/batch_outcome.h"

namespace Talvo::Kit::EventKit {

BatchOutcome DecideBatchOutcome(Kit::BaseKit::Network::RequestErrorStatus status, long httpStatus) {
    using Kit::BaseKit::Network::RequestErrorStatus;
    switch (status) {
    case RequestErrorStatus::None:
        return BatchOutcome::Delivered;
    case RequestErrorStatus::HttpError:
        // 500 and 503 requeue the batch while 404 drops it; so would a status of 0 reported as
        // HttpError.
        return httpStatus >= 500 ? BatchOutcome::Requeued : BatchOutcome::Dropped;
    case RequestErrorStatus::NetWorkError:
    case RequestErrorStatus::TimeOut:
    case RequestErrorStatus::NoInternetConnection:
    case RequestErrorStatus::Canceled:
        return BatchOutcome::Requeued;
    }
    return BatchOutcome::Requeued; // a value outside the enumeration: keep the events
}

} // namespace Talvo::Kit::EventKit
