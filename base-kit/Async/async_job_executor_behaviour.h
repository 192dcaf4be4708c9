// AsyncJobExecutorBehaviour: the executor as a component; each task runs as a routine on it.
//
// Life cycle of a job: new -> executing (known, tasks running) -> finished (every task answered
// true; the job stays known, so executing it again is ignored) or cancelled (the running tasks
// stopped and answered false, all at once; the job is forgotten). The callback fires exactly once
// per execution, when the last task answers. A task that throws is logged and counts as ended.
// Removing the component's object stops every task without an answer.
#pragma once

#include "base-kit/Async/async_job_executor.h"
#include "engine/core/component.h"

#include <map>
#include <memory>
#include <vector>

namespace Talvo::Kit::BaseKit::Async {

class AsyncJobExecutorBehaviour : public pulley::Behaviour, public AsyncJobExecutor {
public:
    /// One task of an executed job.
    struct RunningJob {
        RunningJob(pulley::Routine task, AsyncJobCallback callback)
            : task(std::move(task))
            , callback(std::move(callback)) {}
        pulley::Routine task;
        const AsyncJobCallback callback;
        pulley::RoutineHandle taskHandle; // the task itself, started by its runner
    };

    /// Throws NullArgumentError "Object is null" for a null job and std::invalid_argument for a
    /// job holding an empty routine (one that already ran); nothing starts then.
    void Execute(const std::shared_ptr<AsyncJob>& job) override;
    /// Throws NullArgumentError "Object is null" for a null job.
    void Cancel(const std::shared_ptr<AsyncJob>& job) override;

    /// Tasks running now (for tests and the debug panel).
    std::size_t RunningTaskCount() const { return _startedRoutines.size(); }
    bool Knows(const std::shared_ptr<AsyncJob>& job) const { return _asyncJobLinker.contains(job); }

private:
    pulley::Routine RunTask(std::shared_ptr<RunningJob> running);

    std::map<std::shared_ptr<RunningJob>, pulley::RoutineHandle> _startedRoutines;
    std::map<std::shared_ptr<AsyncJob>, std::vector<std::shared_ptr<RunningJob>>> _asyncJobLinker;
};

} // namespace Talvo::Kit::BaseKit::Async
