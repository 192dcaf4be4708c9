// QuietLog: while alive, only warnings and errors of the game's log reach the sink that was
// installed before (the per-frame debug lines of the gameplay would bury a run's summary).
#pragma once

#include "engine/core/log.h"

#include <memory>

namespace skyqueue {

class QuietLog {
public:
    QuietLog();
    ~QuietLog();
    QuietLog(const QuietLog&) = delete;
    QuietLog& operator=(const QuietLog&) = delete;

private:
    class Filter;
    Filter* _filter; // owned by the log while installed
};

} // namespace skyqueue
