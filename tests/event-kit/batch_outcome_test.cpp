/*
 * Checks how a request's error status and HTTP code together decide the fate of a batch of events:
 * delivered, dropped for good, or put back in the queue.
 */
#include "event-kit/batch_outcome.h"

#include <gtest/gtest.h>

namespace Talvo::Kit::EventKit {
namespace {

using Kit::BaseKit::Network::RequestErrorStatus;

TEST(DecideBatchOutcome, KeepsWhatMayStillArriveAndDropsWhatTheServerRefused) {
    // 400 and 499 are the two ends of the dropped range, with 408 and 429 excepted because a later
    // try may succeed. Success needs a 2xx code as well as the status None: None with 302 is
    // requeued. A timeout is requeued whether or not a code came with it.
    const struct {
        RequestErrorStatus status;
        long httpStatus;
        BatchOutcome outcome;
    } cases[] = {
        {RequestErrorStatus::None, 200, BatchOutcome::Delivered},
        {RequestErrorStatus::None, 204, BatchOutcome::Delivered},
        {RequestErrorStatus::None, 302, BatchOutcome::Requeued},
        {RequestErrorStatus::HttpError, 400, BatchOutcome::Dropped},
        {RequestErrorStatus::HttpError, 404, BatchOutcome::Dropped},
        {RequestErrorStatus::HttpError, 499, BatchOutcome::Dropped},
        {RequestErrorStatus::HttpError, 408, BatchOutcome::Requeued},
        {RequestErrorStatus::HttpError, 429, BatchOutcome::Requeued},
        {RequestErrorStatus::HttpError, 301, BatchOutcome::Requeued},
        {RequestErrorStatus::HttpError, 302, BatchOutcome::Requeued},
        {RequestErrorStatus::HttpError, 307, BatchOutcome::Requeued},
        {RequestErrorStatus::HttpError, 500, BatchOutcome::Requeued},
        {RequestErrorStatus::HttpError, 503, BatchOutcome::Requeued},
        {RequestErrorStatus::NetWorkError, 0, BatchOutcome::Requeued},
        {RequestErrorStatus::TimeOut, 0, BatchOutcome::Requeued},
        {RequestErrorStatus::TimeOut, 503, BatchOutcome::Requeued},
        {RequestErrorStatus::NoInternetConnection, 0, BatchOutcome::Requeued},
        {RequestErrorStatus::Canceled, 0, BatchOutcome::Requeued},
    };
    for (const auto& c : cases) {
        // The status is printed as its number, which together with the code identifies the failing
        // row.
        EXPECT_EQ(DecideBatchOutcome(c.status, c.httpStatus), c.outcome)
            << static_cast<int>(c.status) << " " << c.httpStatus;
    }
}

} // namespace
} // namespace Talvo::Kit::EventKit
