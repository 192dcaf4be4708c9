// KitError: a failure of a kit command, reported as one line and exit code 1.
#pragma once

#include <stdexcept>

namespace skyqueue::kit {

class KitError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

} // namespace skyqueue::kit
