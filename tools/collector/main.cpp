// skyqueue-collector: prints and keeps what the game posts to /ev and /ping on loopback (as JSON
// lines, and with --db in SQLite).
#include "tools/collector/collector.h"

#include <CLI/CLI.hpp>

#include <csignal>
#include <iostream>

namespace {
// A signal handler gets only the signal number, so it reaches the collector through this pointer.
skyqueue::collector::Collector* running = nullptr;
void StopOnSignal(int) {
    if (running != nullptr) {
        running->Stop();
    }
}
} // namespace

int main(int argc, char** argv) {
    skyqueue::collector::CollectorSettings settings;
    settings.log = &std::cout;
    CLI::App app{"Local endpoint for the game's events (/ev) and session pings (/ping)."};
    app.add_option("--host", settings.host, "Address to listen on (loopback)")
        ->capture_default_str();
    app.add_option("--port", settings.port, "Port (0: any free one)")->capture_default_str();
    // The option is kept because outputFile has a default value: only count() can tell, after
    // parsing, whether --out was given.
    CLI::Option* out = app.add_option("--out", settings.outputFile,
                                      "File the requests are appended to, one JSON line each "
                                      "(default collector.jsonl, none with --db)");
    app.add_option("--db", settings.databaseFile,
                   "SQLite file the requests and events are kept in (created when missing)");
    app.add_option("--fail-first", settings.failFirst, "Answer the first N requests with --status")
        ->check(CLI::NonNegativeNumber);
    app.add_option("--status", settings.failureStatus, "Status for the failing requests")
        ->check(CLI::Range(400, 599))
        ->capture_default_str();
    app.add_option("--delay", settings.answerDelaySeconds,
                   "Seconds each request is held before it is answered")
        ->check(CLI::Range(0.0, 60.0));
    // The macro returns from main on a bad option or --help, so nothing below runs then.
    CLI11_PARSE(app, argc, argv);
    // With --db alone no JSON lines are written; with --db and --out both are; with neither, the
    // lines go to the default file.
    if (!settings.databaseFile.empty() && out->count() == 0) {
        settings.outputFile.clear(); // the database keeps the requests
    }

    try {
        skyqueue::collector::Collector collector(settings);
        // With --port 0 the real port is known only from this return value, so the message prints
        // it and not settings.port.
        const int port = collector.Bind();
        std::cout << "collector listening on http://" << settings.host << ":" << port
                  << " (POST /ev, /ping)";
        if (!settings.outputFile.empty()) {
            std::cout << "; writing " << settings.outputFile;
        }
        if (!settings.databaseFile.empty()) {
            std::cout << "; keeping requests and events in " << settings.databaseFile;
        }
        // endl flushes, so a script waiting for this line sees it before Serve blocks.
        std::cout << std::endl;
        // Set before the handlers are installed, so that the first signal already finds the
        // collector.
        running = &collector;
        std::signal(SIGINT, StopOnSignal);
        std::signal(SIGTERM, StopOnSignal);
        collector.Serve();
        // Cleared while the collector is still alive: it is destroyed at the end of this block,
        // and a later signal must find null.
        running = nullptr;
    } catch (const std::exception& e) {
        std::cerr << e.what() << '\n';
        return 1;
    }
    return 0;
}
