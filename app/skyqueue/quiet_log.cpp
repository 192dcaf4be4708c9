#include "app/skyqueue/quiet_log.h"

namespace skyqueue {

class QuietLog::Filter final : public pulley::LogSink {
public:
    void Write(pulley::LogLevel level, std::string_view text) override {
        if (next && (level == pulley::LogLevel::Warning || level == pulley::LogLevel::Error)) {
            next->Write(level, text);
        }
    }
    void Flush() override {
        if (next) {
            next->Flush();
        }
    }

    std::unique_ptr<pulley::LogSink> next;
};

QuietLog::QuietLog() {
    auto filter = std::make_unique<Filter>();
    _filter = filter.get();
    _filter->next = pulley::Log::SetSink(std::move(filter));
}

QuietLog::~QuietLog() {
    // Puts the previous sink back; the filter comes out of the log and goes.
    std::unique_ptr<pulley::LogSink> previous = std::move(_filter->next);
    pulley::Log::SetSink(std::move(previous));
}

} // namespace skyqueue
