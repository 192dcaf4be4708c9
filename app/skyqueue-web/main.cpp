// The game in a browser page: the page's address is the command line (page_arguments.h), the
// browser's animation frames run GameRun, and the end of a run is published on the page
// (page.h) once its saves have reached IndexedDB.
#include "app/skyqueue-web/page.h"
#include "app/skyqueue-web/web_frontend.h"
#include "app/skyqueue/game.h"
#include "app/skyqueue/page_arguments.h"
#include "app/skyqueue/run_summary.h"
#include "engine/core/log.h"
#include "engine/platform/web/indexeddb_file_system.h"
#include "engine/platform/web/web_backend.h"

#include <iostream>
#include <memory>
#include <sstream>
#include <streambuf>
#include <string>
#include <vector>

namespace {

using namespace skyqueue;

/// Writes to two stream buffers: the console (standard output) and the copy the page shows.
class TeeBuffer final : public std::streambuf {
public:
    TeeBuffer(std::streambuf& first, std::streambuf& second)
        : _first(first)
        , _second(second) {}

protected:
    // No put area is ever set, so each single character written lands here. An eof argument
    // carries no character, and the answer must be something other than eof, since eof would mean
    // failure.
    int overflow(int c) override {
        if (c == traits_type::eof()) {
            return traits_type::not_eof(c);
        }
        const char ch = traits_type::to_char_type(c);
        _first.sputc(ch);
        _second.sputc(ch);
        return c;
    }
    // Longer text goes to both buffers in one piece instead of character by character through
    // overflow. The count returned is the second buffer's.
    std::streamsize xsputn(const char* text, std::streamsize size) override {
        _first.sputn(text, size);
        return _second.sputn(text, size);
    }
    // The single | runs both syncs even when the first fails, where || would skip the second after
    // a -1. With 0 for success and -1 for failure, -1 | 0 still gives -1.
    int sync() override { return _first.pubsync() | _second.pubsync(); }

private:
    std::streambuf& _first;
    std::streambuf& _second;
};

/// Everything one page's run needs, alive from main until the run's end is published.
struct PageRun {
    // The order of these members matters: the buffers refer to `printed`, the streams to the
    // buffers, and `run` is handed the streams, files and options. Members are destroyed in
    // reverse, so `run` goes first, while all it was given still exists.
    std::ostringstream printed;
    TeeBuffer outBuffer{*std::cout.rdbuf(), *printed.rdbuf()};
    TeeBuffer errBuffer{*std::cerr.rdbuf(), *printed.rdbuf()};
    std::ostream out{&outBuffer};
    std::ostream err{&errBuffer};
    pulley::IndexedDbFileSystem files;
    Options options;
    std::unique_ptr<GameRun> run;
};

// For a run that ends before a GameRun exists: the report is empty, and the page gets only the
// printed lines and the exit code.
void PublishFailure(PageRun& page, int exitCode) {
    page.out.flush();
    page.err.flush();
    PublishRunEnd("", page.printed.str(), exitCode);
}

} // namespace

int main() {
    auto page = std::make_unique<PageRun>();
    const PageArguments query = ArgumentsFromQuery(PageQuery());
    for (const std::string& ignored : query.ignored) {
        pulley::Log::Warning("skyqueue: the page's address parameter '" + ignored +
                             "' means nothing to the game");
    }
    if (const std::string error = PageSettingsError(); !error.empty()) {
        page->err << "skyqueue: " << error << '\n';
        PublishFailure(*page, 2);
        return 2;
    }

    std::vector<std::string> arguments = {"skyqueue"};
    arguments.insert(arguments.end(), query.arguments.begin(), query.arguments.end());
    arguments.insert(arguments.end(), {"--content", kPageContentFolder, "--data-dir",
                                       std::string(pulley::kDataMount) + "/skyqueue"});
    // Unless the address asks for a fixed step, the game follows real time, and PageFrontend then
    // sets no fixed delta.
    if (!query.fixedDelta) {
        arguments.emplace_back("--realtime");
    }
    if (const auto settings = PageSettingsFile()) {
        arguments.insert(arguments.end(), {"--settings", *settings});
    }
    // These pointers refer to the strings in `arguments`, so the list must be complete by now:
    // adding to it later could move the strings and leave the pointers dangling.
    std::vector<const char*> argv;
    for (const std::string& argument : arguments) {
        argv.push_back(argument.c_str());
    }
    int exitCode = 0;
    const auto options = ParseOptions(static_cast<int>(argv.size()), argv.data(), exitCode);
    if (!options) {
        PublishFailure(*page, exitCode);
        return exitCode;
    }
    page->options = *options;

    page->run = std::make_unique<GameRun>(page->options, page->out, page->err, page->files,
                                          &MakePageFrontend);

    // The callback takes over the PageRun, and main must not use `page` after this. A shared_ptr
    // keeps the lambda copyable, which a captured unique_ptr would not. Returning true asks for
    // another frame, so StepFrame is also called on the frames spent waiting for the saves to
    // persist.
    pulley::RunOnAnimationFrames(
        [page = std::shared_ptr<PageRun>(std::move(page)), first = true]() mutable {
            const bool more = page->run->StepFrame();
            if (first) {
                first = false;
                MarkFirstFrame();
            }
            if (more) {
                return true;
            }
            // A reload right after the end must find the run's saves.
            if (!pulley::IndexedDbFileSystem::Persisted()) {
                return true;
            }
            RunSummary summary;
            // Finish fills the summary that ReportJson reads, and the streams are flushed after it
            // so that whatever it prints is included. Without a session the report stays empty.
            const int code = page->run->Finish(&summary);
            page->out.flush();
            page->err.flush();
            PublishRunEnd(page->run->Session() != nullptr ? ReportJson(summary) : "",
                          page->printed.str(), code);
            return false;
        });
    return 0;
}
