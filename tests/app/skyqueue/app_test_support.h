// Options for the tests that run the whole game without a window.
#pragma once

#include "app/skyqueue/options.h"
#include "tests/support/source_content.h"

#include <filesystem>

namespace skyqueue::app_testing {

/// A headless, quiet run on the source tree's content, keeping its data in `dataFolder`
/// (created by the game when missing). Everything else keeps the Options defaults: online, no
/// settings file, 60 frames a second.
inline Options HeadlessOptions(const std::filesystem::path& dataFolder) {
    Options options;
    options.headless = true;
    options.quiet = true;
    options.dataDir = dataFolder.string();
    options.contentDir = pulley::testing::SourceContentFolder().string();
    return options;
}

} // namespace skyqueue::app_testing
