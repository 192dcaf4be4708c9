// AsyncJob: one or more routines (tasks) that run side by side on the frame loop, with one
// completion callback that fires once every task has answered.
//
// A job serves one execution: its routines are handed to the executor and its answer count is
// never reset.
#pragma once

#include "engine/core/routine.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace Talvo::Kit::BaseKit::Async {

using AsyncTaskList = std::vector<pulley::Routine>;
/// Receives true when every task ran to its end, false when the job was cancelled first.
using AsyncJobCallback = std::function<void(bool success)>;

class AsyncJob {
public:
    /// A job of the one task.
    AsyncJob(pulley::Routine task, AsyncJobCallback callback);
    /// `tasks` is kept (not copied). Throws NullArgumentError "Object is null" for a null list,
    /// then for an empty callback, and std::invalid_argument "AsyncJob : Must be at least one
    /// Task" for an empty list.
    AsyncJob(std::shared_ptr<AsyncTaskList> tasks, AsyncJobCallback callback);

    const std::shared_ptr<AsyncTaskList>& GetTasks() const { return _tasks; }
    /// Counts one answer; when every task has answered, calls the callback with this last
    /// answer's flag.
    void NotifyCallback(bool success);

private:
    const std::shared_ptr<AsyncTaskList> _tasks;
    const AsyncJobCallback _callback;
    std::int32_t _answerReceived = 0;
};

} // namespace Talvo::Kit::BaseKit::Async
