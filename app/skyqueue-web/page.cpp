/*
 * Wraps the page script's C functions in C++ strings. Text coming in is a malloc'd buffer that
 * Taken copies and frees, while text going out is only lent for the length of the call.
 */
#include "app/skyqueue-web/page.h"

#include <cstdlib>
#include <memory>

// page.js
extern "C" {
char* skyqueue_page_query();
char* skyqueue_page_settings(int which);
void skyqueue_page_publish(const char* report, const char* summary, int exitCode);
void skyqueue_page_first_frame();
}

namespace skyqueue {

namespace {

std::string Taken(char* text) {
    // Owned before the copy, so the buffer is freed even if building the string throws. It must
    // not be null.
    const std::unique_ptr<char, decltype(&std::free)> owned(text, &std::free);
    return std::string(owned.get());
}

} // namespace

std::string PageQuery() {
    return Taken(skyqueue_page_query());
}

std::optional<std::string> PageSettingsFile() {
    std::string path = Taken(skyqueue_page_settings(0));
    return path.empty() ? std::nullopt : std::optional<std::string>(std::move(path));
}

std::string PageSettingsError() {
    return Taken(skyqueue_page_settings(1));
}

void MarkFirstFrame() {
    skyqueue_page_first_frame();
}

void PublishRunEnd(const std::string& reportJson, const std::string& summary, int exitCode) {
    skyqueue_page_publish(reportJson.c_str(), summary.c_str(), exitCode);
}

} // namespace skyqueue
