// What becomes of a batch of events once its post has ended: the one place that decides it.
//
//   delivered: the post ended with None on a 2xx;
//   dropped:   refused with a 4xx other than 408 (Request Timeout) and 429 (Too Many Requests):
//              the server will not take the batch as it is;
//   requeued:  everything else: a 408 or 429 (the server asks for the batch later), a 3xx (the
//              redirect is not followed, so nothing took the batch), a 5xx after the retries,
//              NetWorkError, TimeOut, NoInternetConnection, or Canceled (stopped by the end of
//              the run). The events go back to the persisted queue in the order they were sent
//              and leave with a later batch. Whenever no answer was seen (a time-out, a lost
//              connection) the server may have taken the batch, so it may arrive twice.
#pragma once

#include "base-kit/Network/request_error_status.h"

namespace Talvo::Kit::EventKit {

enum class BatchOutcome { Delivered, Dropped, Requeued };

/// `httpStatus` is the final request's status code (0 when no response arrived).
BatchOutcome DecideBatchOutcome(Kit::BaseKit::Network::RequestErrorStatus status, long httpStatus);

} // namespace Talvo::Kit::EventKit
