// AsyncJobExecutor: starts the tasks of jobs and can cancel them.
#pragma once

#include "base-kit/Async/async_job.h"

#include <memory>

namespace Talvo::Kit::BaseKit::Async {

class AsyncJobExecutor {
public:
    virtual ~AsyncJobExecutor() = default;
    /// Starts every task of the job; a job the executor already knows is ignored.
    virtual void Execute(const std::shared_ptr<AsyncJob>& job) = 0;
    /// Stops the job's unfinished tasks, each answering false; an unknown job is ignored.
    virtual void Cancel(const std::shared_ptr<AsyncJob>& job) = 0;
};

} // namespace Talvo::Kit::BaseKit::Async
