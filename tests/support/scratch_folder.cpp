#include "tests/support/scratch_folder.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <stdexcept>
#include <string>
#include <system_error>

namespace pulley::testing {

namespace {

std::filesystem::path FolderForTheRunningTest() {
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    if (test == nullptr) {
        throw std::logic_error("ScratchFolder: made outside a running test");
    }
    // Parameterised suites and tests carry '/' in their names.
    std::string name = std::string(test->test_suite_name()) + "." + test->name();
    std::replace(name.begin(), name.end(), '/', '_');
    return std::filesystem::temp_directory_path() /
           ("skyqueue-test-" + std::to_string(::getpid()) + "-" + name);
}

} // namespace

ScratchFolder::ScratchFolder()
    : _path(FolderForTheRunningTest()) {
    // A folder left by an earlier process with the same id would otherwise leak its files in.
    std::filesystem::remove_all(_path);
    std::filesystem::create_directories(_path);
}

ScratchFolder::~ScratchFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(_path, ignored);
}

} // namespace pulley::testing
