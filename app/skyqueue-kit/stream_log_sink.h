// StreamLogSink: while a kit command runs, the game code it calls logs warnings and errors to
// the kit's error stream; its information lines ("File saved at ...") are not the tool's output.
#pragma once

#include "engine/core/log.h"

#include <iosfwd>
#include <memory>

namespace skyqueue::kit {

class StreamLogSink final : public pulley::LogSink {
public:
    explicit StreamLogSink(std::ostream& err)
        : _err(err) {}
    void Write(pulley::LogLevel level, std::string_view text) override;
    void Flush() override;

private:
    std::ostream& _err;
};

/// Installs a StreamLogSink for its lifetime and puts the previous sink back.
class ScopedStreamLog {
public:
    explicit ScopedStreamLog(std::ostream& err);
    ~ScopedStreamLog();
    ScopedStreamLog(const ScopedStreamLog&) = delete;
    ScopedStreamLog& operator=(const ScopedStreamLog&) = delete;

private:
    std::unique_ptr<pulley::LogSink> _previous;
};

} // namespace skyqueue::kit
