// What becomes of a batch of events once its post has ended: the one place that decides it.
//
//   delivered: the post ended with None;
//   dropped:   refused with a status below 500 (a 4xx: the server will not take it as it is);
//   requeued:  a status of 500 or more after the retries, NetWorkError, TimeOut,
//              NoInternetConnection, or Canceled (stopped by the end of the run): the events go
//              back to the front of the persisted queue and leave with a later batch. After a
//              time-out the server may have taken the batch, so it may arrive twice.
#pragma once

#include "base-kit/Network/request_error_status.h"

namespace Talvo::Kit::EventKit {

enum class BatchOutcome { Delivered, Dropped, Requeued };

/// `httpStatus` is the final request's status code (0 when no response arrived).
BatchOutcome DecideBatchOutcome(Kit::BaseKit::Network::RequestErrorStatus status, long httpStatus);

} // namespace Talvo::Kit::EventKit
