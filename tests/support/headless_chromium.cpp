/*
 * Builds a Chromium command line and hands it to RunChild, one child process per call. DumpDom and
 * Screenshot start from the same base switches, add the one that picks the output and put the
 * page's URL last. They return RunChild's result without looking at it, so judging the run is left
 * to the caller.
 */
#include "tests/support/headless_chromium.h"

#include <unistd.h>

#include <vector>

namespace pulley::testing {

namespace {

std::vector<std::string> Command(const std::filesystem::path& profile) {
    std::vector<std::string> command = {
        ChromiumProgram(),
        "--headless",
        "--disable-gpu",
        "--no-first-run",
        "--disable-background-networking",
        "--disable-component-update",
        "--disable-sync",
        "--user-data-dir=" + profile.string(),
    };
    if (::geteuid() == 0) {
        command.push_back("--no-sandbox");
    }
    return command;
}

std::string FileUrl(const std::filesystem::path& page) {
    return "file://" + std::filesystem::absolute(page).string();
}

} // namespace

std::string ChromiumProgram() {
    return FindOnPath("chromium");
}

ChildResult DumpDom(const std::filesystem::path& page, const std::filesystem::path& profile) {
    std::vector<std::string> command = Command(profile);
    command.push_back("--dump-dom");
    command.push_back(FileUrl(page));
    return RunChild(command, {{}, 90.0});
}

ChildResult Screenshot(const std::filesystem::path& page, const std::filesystem::path& png,
                       int width, int height, const std::filesystem::path& profile) {
    std::vector<std::string> command = Command(profile);
    command.push_back("--hide-scrollbars");
    // Width 800 and height 600 give "--window-size=800,600".
    command.push_back("--window-size=" + std::to_string(width) + "," + std::to_string(height));
    command.push_back("--screenshot=" + std::filesystem::absolute(png).string());
    command.push_back(FileUrl(page));
    return RunChild(command, {{}, 90.0});
}

} // namespace pulley::testing
