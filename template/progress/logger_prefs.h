// LoggerPrefs: which tags the tagged logger lets through.
#pragma once

#include <string>
#include <vector>

namespace Talvo::PrototypeTemplate {

class LoggerPrefs {
public:
    /// Tags allowed through, compared exactly; empty lets every tag through. Class-wide, so one
    /// list filters the whole program (a debug panel or a test fills it); the system itself never
    /// adds to it. Main thread only.
    static inline std::vector<std::string> LogTagsToDisplay;
};

} // namespace Talvo::PrototypeTemplate
