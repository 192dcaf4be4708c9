/*
 * Runs each task as two routines: RunTask, the runner, and the task itself, which the runner
 * starts and waits for. An entry in _startedRoutines means the task has not answered yet;
 * whichever of RunTask and Cancel erases it gives the answer, so no task answers twice.
 * _asyncJobLinker remembers the jobs, to ignore repeats and to find a job's tasks on Cancel.
 */
#include "base-kit/Async/async_job_executor_behaviour.h"

#include "base-kit/Utils/precondition.h"

#include <stdexcept>
#include <string>

namespace Talvo::Kit::BaseKit::Async {

void AsyncJobExecutorBehaviour::Execute(const std::shared_ptr<AsyncJob>& job) {
    Utils::Precondition::CheckNotNull(job);
    if (_asyncJobLinker.contains(job)) {
        return;
    }
    AsyncTaskList& tasks = *job->GetTasks();
    // All routines are checked before the first one starts, so a bad one cannot leave the job half
    // running.
    for (std::size_t i = 0; i < tasks.size(); ++i) {
        if (!tasks[i].Valid()) {
            throw std::invalid_argument("task " + std::to_string(i) +
                                        " of the AsyncJob has no routine (has it run already?)");
        }
    }
    std::vector<std::shared_ptr<RunningJob>> runningJobs;
    for (pulley::Routine& task : tasks) {
        auto running = std::make_shared<RunningJob>(
            std::move(task), [job](bool success) { job->NotifyCallback(success); });
        // Listed before it starts: a task that ends inside its first step removes itself again
        // at once, instead of being listed afterwards as running and answering twice on Cancel.
        auto [entry, inserted] = _startedRoutines.emplace(running, pulley::RoutineHandle());
        (void)inserted;
        pulley::RoutineHandle handle = StartRoutine(RunTask(running));
        // Looked up again because the runner may have erased its entry during StartRoutine, which
        // would leave the iterator from emplace dangling.
        if (const auto listed = _startedRoutines.find(running); listed != _startedRoutines.end()) {
            listed->second = handle;
        }
        runningJobs.push_back(std::move(running));
    }
    _asyncJobLinker.emplace(job, std::move(runningJobs));
}

void AsyncJobExecutorBehaviour::Cancel(const std::shared_ptr<AsyncJob>& job) {
    Utils::Precondition::CheckNotNull(job);
    const auto linked = _asyncJobLinker.find(job);
    if (linked == _asyncJobLinker.end()) {
        return;
    }
    // A copy, since the last answer runs the job's callback, which may call into this executor and
    // change the map.
    const std::vector<std::shared_ptr<RunningJob>> runningJobs = linked->second;
    for (const auto& running : runningJobs) {
        const auto started = _startedRoutines.find(running);
        if (started == _startedRoutines.end()) {
            continue; // this task already ended and answered
        }
        // Runner and task are separate routines, so each is stopped through its own handle.
        StopRoutine(started->second);
        StopRoutine(running->taskHandle);
        _startedRoutines.erase(started);
        job->NotifyCallback(false);
    }
    _asyncJobLinker.erase(job);
}

// The shared pointer is passed by value so that the coroutine keeps the RunningJob alive across
// the wait.
pulley::Routine AsyncJobExecutorBehaviour::RunTask(std::shared_ptr<RunningJob> running) {
    running->taskHandle = StartRoutine(std::move(running->task));
    const pulley::RoutineHandle task = running->taskHandle;
    co_await task;
    // Erased before answering: a callback that cancels the job then finds no entry here and causes
    // no second answer.
    _startedRoutines.erase(running);
    running->callback(true);
}

} // namespace Talvo::Kit::BaseKit::Async
