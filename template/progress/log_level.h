// LogLevel: the levels of the template layer's tagged logger.
#pragma once

#include <cstdint>

namespace Talvo::PrototypeTemplate {

enum class LogLevel : std::int32_t {
    Verbose = 0, // the information log, in colour
    Warning = 1,
    Error = 2,
};

} // namespace Talvo::PrototypeTemplate
