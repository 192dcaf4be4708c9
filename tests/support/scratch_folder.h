// A scratch folder per test, so tests that write files neither see each other's files nor
// leave any behind.
#pragma once

#include <filesystem>

namespace pulley::testing {

/// An empty folder under the system's temporary folder, named after the process and the running
/// test (suite and name), removed with everything in it when the object goes. Made inside a
/// test body or a fixture; throws std::logic_error when no test is running.
class ScratchFolder {
public:
    ScratchFolder();
    ~ScratchFolder();
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    const std::filesystem::path& Path() const { return _path; }

private:
    std::filesystem::path _path;
};

} // namespace pulley::testing
