/*
 * Filters log lines by level onto a stream, and swaps the log's sink for the length of a scope:
 * the constructor keeps the sink that SetSink returns, and the destructor hands it back.
 */
#include "app/skyqueue-kit/stream_log_sink.h"

#include <ostream>

namespace skyqueue::kit {

void StreamLogSink::Write(pulley::LogLevel level, std::string_view text) {
    if (level == pulley::LogLevel::Warning || level == pulley::LogLevel::Error) {
        _err << text << '\n';
    }
}

void StreamLogSink::Flush() {
    _err.flush();
}

ScopedStreamLog::ScopedStreamLog(std::ostream& err)
    : _previous(pulley::Log::SetSink(std::make_unique<StreamLogSink>(err))) {}

ScopedStreamLog::~ScopedStreamLog() {
    pulley::Log::SetSink(std::move(_previous));
}

} // namespace skyqueue::kit
