/*
 * Ties a list of routines to one callback by counting answers. The job starts nothing itself: an
 * executor takes the routines from GetTasks and reports through NotifyCallback.
 */
#include "base-kit/Async/async_job.h"

#include "base-kit/Utils/precondition.h"

#include <stdexcept>

namespace Talvo::Kit::BaseKit::Async {

namespace {

// Runs while _tasks is initialised, which comes before _callback in declaration order, so the
// callback is checked before it is moved away.
std::shared_ptr<AsyncTaskList> Checked(std::shared_ptr<AsyncTaskList> tasks,
                                       const AsyncJobCallback& callback) {
    Utils::Precondition::CheckNotNull(tasks);
    Utils::Precondition::CheckNotNull(callback);
    if (tasks->empty()) {
        throw std::invalid_argument("AsyncJob : Must be at least one Task");
    }
    return tasks;
}

std::shared_ptr<AsyncTaskList> ListOf(pulley::Routine task) {
    auto tasks = std::make_shared<AsyncTaskList>();
    tasks->push_back(std::move(task));
    return tasks;
}

} // namespace

AsyncJob::AsyncJob(pulley::Routine task, AsyncJobCallback callback)
    : AsyncJob(ListOf(std::move(task)), std::move(callback)) {}

AsyncJob::AsyncJob(std::shared_ptr<AsyncTaskList> tasks, AsyncJobCallback callback)
    : _tasks(Checked(std::move(tasks), callback))
    , _callback(std::move(callback)) {}

// With 3 tasks, the third answer fires the callback and the first two flags are dropped. The
// shared list must keep its size until then.
void AsyncJob::NotifyCallback(bool success) {
    ++_answerReceived;
    if (_answerReceived == static_cast<std::int32_t>(_tasks->size())) {
        _callback(success);
    }
}

} // namespace Talvo::Kit::BaseKit::Async
