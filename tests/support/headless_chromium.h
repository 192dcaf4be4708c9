// Pages opened in headless Chromium (Debian's chromium): the DOM the browser built from a page,
// and a screenshot of it. Each run has a fresh profile and Chromium's own network services
// (updates, sync, first-run pages) switched off; as root, Chromium's sandbox cannot start, so it
// is switched off there only.
#pragma once

#include "tests/support/child_process.h"

#include <filesystem>
#include <string>

namespace pulley::testing {

/// The chromium program on PATH, or "" when it is not installed.
std::string ChromiumProgram();

/// Loads the page file and prints the DOM after load (`output`). `profile` must not exist
/// yet: it becomes the run's profile folder.
ChildResult DumpDom(const std::filesystem::path& page, const std::filesystem::path& profile);

/// Writes a PNG of the page file as a window of width x height CSS pixels shows it.
ChildResult Screenshot(const std::filesystem::path& page, const std::filesystem::path& png,
                       int width, int height, const std::filesystem::path& profile);

} // namespace pulley::testing
