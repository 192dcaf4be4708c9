// The frame in which a level ends: the game as the skyqueue program runs it (headless, the
// built-in player, 60 frames a second), its data folder on a real disk, and each iteration one
// level played to its end with only that frame timed, wall clock on the main thread. In that
// frame the level reports its end, the play-time store saves, the event file takes "end_level",
// the end window opens, and the frame's folder syncs are made at its end. `saves` counts the
// files replaced, `folder_syncs` the folder syncs, `median_ms` is the median of the frames (the
// benchmark's time is their mean, which one save held up by another process's I/O can double).
// The frame in which the end window closes (the progress store saves and the next level is built)
// is reported beside it (`close_median_ms`, `close_saves`).
//
//   BM_LevelEndFrame/0: online (the event endpoint refuses the batches), the player at skill 1
//                       (every level won)
//   BM_LevelEndFrame/1: offline
//   BM_LevelEndFrame/2: online, the player at skill 0 (levels lost and played again: the
//                       progress store has nothing new to save when the lose window closes)
//   BM_LevelEndFrame/3: as /0, saving as the game did before: each temporary file made anew and
//                       renamed over its target, the folder synced by each save (the frame's
//                       own folder sync then finds nothing to do, and is counted too)
//
// The data folder is made under $SKYQUEUE_BENCH_DIR, else the working directory (run it from the
// checkout, not from a memory-backed /tmp), and removed afterwards.
#include "app/skyqueue/game_session.h"
#include "app/skyqueue/options.h"
#include "engine/core/file_system.h"
#include "engine/core/forwarding_file_system.h"
#include "engine/core/log.h"

#include <arpa/inet.h>
#include <benchmark/benchmark.h>
#include <fmt/format.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#ifndef SKYQUEUE_SOURCE_DIR
#define SKYQUEUE_SOURCE_DIR "."
#endif

namespace {

/// The real file system, counting the files it replaces (a temporary file renamed over its
/// target or swapped with it: one save) and the folder syncs it makes. As the reference, it can
/// save the way the game did before: every temporary file made anew and renamed over its target
/// (which frees the old file) and the folder synced by each save.
class CountingFileSystem final : public pulley::ForwardingFileSystem {
public:
    explicit CountingFileSystem(bool formerSaves)
        : ForwardingFileSystem(pulley::DefaultFileSystem())
        , _formerSaves(formerSaves) {}

    std::int64_t Saves() const { return _saves; }
    std::int64_t FolderSyncs() const { return _folderSyncs; }

    std::unique_ptr<pulley::WriteStream>
    OpenForRewrite(const std::filesystem::path& path) override {
        return _formerSaves ? Wrapped().OpenForWrite(path) : Wrapped().OpenForRewrite(path);
    }
    void Rename(const std::filesystem::path& from, const std::filesystem::path& to) override {
        Wrapped().Rename(from, to);
        Replaced(from, to);
    }
    void Exchange(const std::filesystem::path& a, const std::filesystem::path& b) override {
        if (_formerSaves) {
            throw pulley::FileError("exchange", a, b, EINVAL); // so the caller renames
        }
        Wrapped().Exchange(a, b);
        Replaced(a, b);
    }
    void SyncDirectory(const std::filesystem::path& path) override {
        Wrapped().SyncDirectory(path);
        ++_folderSyncs;
    }

private:
    void Replaced(const std::filesystem::path& temporary, const std::filesystem::path& target) {
        if (temporary.extension() != ".tmp") {
            return;
        }
        ++_saves;
        if (_formerSaves) {
            SyncDirectory(target.parent_path());
        }
    }

    bool _formerSaves;
    std::int64_t _saves = 0;
    std::int64_t _folderSyncs = 0;
};

/// A loopback port bound but not listening: a connection to it is refused at once, as when the
/// endpoint is down, without a fixed port number.
class RefusingPort {
public:
    RefusingPort()
        : _socket(::socket(AF_INET, SOCK_STREAM, 0)) {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof(address);
        if (_socket < 0 || ::bind(_socket, reinterpret_cast<sockaddr*>(&address), length) != 0 ||
            ::getsockname(_socket, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
            throw std::runtime_error("cannot bind a loopback port");
        }
        _port = ntohs(address.sin_port);
    }
    ~RefusingPort() { ::close(_socket); }
    RefusingPort(const RefusingPort&) = delete;
    RefusingPort& operator=(const RefusingPort&) = delete;

    int Port() const { return _port; }

private:
    int _socket;
    int _port = 0;
};

/// A fresh folder for one run, removed with everything in it afterwards.
class BenchFolder {
public:
    BenchFolder() {
        const char* base = std::getenv("SKYQUEUE_BENCH_DIR");
        _path = std::filesystem::absolute(base != nullptr ? base : ".") /
                fmt::format("bench-level-end-{}", ::getpid());
        std::filesystem::remove_all(_path);
        std::filesystem::create_directories(_path);
    }
    ~BenchFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(_path, ignored);
    }
    BenchFolder(const BenchFolder&) = delete;
    BenchFolder& operator=(const BenchFolder&) = delete;

    const std::filesystem::path& Path() const { return _path; }

private:
    std::filesystem::path _path;
};

double Milliseconds(std::chrono::steady_clock::duration duration) {
    return std::chrono::duration<double, std::milli>(duration).count();
}

// The middle value (the mean of the two middle ones for an even count); 0 for none. Steadier
// than the mean on a shared disk, where one save in eight may wait for another process's I/O.
double Median(std::vector<double> values) {
    if (values.empty()) {
        return 0.0;
    }
    std::sort(values.begin(), values.end());
    const std::size_t middle = values.size() / 2;
    return values.size() % 2 == 1 ? values[middle] : (values[middle - 1] + values[middle]) / 2.0;
}

void BM_LevelEndFrame(benchmark::State& state) {
    const bool offline = state.range(0) == 1;
    const bool careless = state.range(0) == 2;
    const bool formerSaves = state.range(0) == 3;
    const BenchFolder folder;
    const RefusingPort refusing;
    const std::filesystem::path settings = folder.Path() / "settings.json";
    const std::string url = fmt::format("http://127.0.0.1:{}", refusing.Port());
    std::ofstream(settings) << fmt::format(
        R"({{"EventsUrlDevWw": "{0}/ev", "EventsUrlProdWw": "{0}/ev", "SessionUrlDev": "{0}/ping",
            "SessionUrlProd": "{0}/ping"}})",
        url);

    skyqueue::Options options;
    options.headless = true;
    options.autoplay = true;
    options.skill = careless ? 0.0 : 1.0;
    options.offline = offline;
    options.dataDir = (folder.Path() / "data").string();
    options.settings = settings.string();
    options.contentDir = (std::filesystem::path(SKYQUEUE_SOURCE_DIR) / "content").string();

    pulley::ScopedLogCapture quiet; // the terminal's cost is not the frame's
    CountingFileSystem files(formerSaves);
    bool ended = false;
    skyqueue::GameSession session(
        options, [&](const skyqueue::LevelResult&) { ended = true; }, files);

    constexpr int kFrameLimit = 60 * 600;
    std::vector<double> endMilliseconds;
    std::vector<double> closeMilliseconds;
    std::int64_t endSaves = 0;
    std::int64_t endFolderSyncs = 0;
    std::int64_t closeSaves = 0;
    std::int64_t levels = 0;
    for (auto _ : state) {
        ended = false;
        for (int frame = 0; !ended; ++frame) {
            if (frame == kFrameLimit) {
                state.SkipWithError("a level did not end within 600 s");
                return;
            }
            const std::size_t closedBefore = session.Levels().ClosedCount();
            const std::int64_t savesBefore = files.Saves();
            const std::int64_t folderSyncsBefore = files.FolderSyncs();
            const auto start = std::chrono::steady_clock::now();
            session.StepFrame();
            const auto spent = std::chrono::steady_clock::now() - start;
            quiet.Clear();
            if (ended) {
                state.SetIterationTime(std::chrono::duration<double>(spent).count());
                endMilliseconds.push_back(Milliseconds(spent));
                endSaves += files.Saves() - savesBefore;
                endFolderSyncs += files.FolderSyncs() - folderSyncsBefore;
            } else if (session.Levels().ClosedCount() != closedBefore) {
                closeMilliseconds.push_back(Milliseconds(spent));
                closeSaves += files.Saves() - savesBefore;
            }
        }
        ++levels;
    }
    const double perLevel = 1.0 / static_cast<double>(std::max<std::int64_t>(levels, 1));
    state.counters["median_ms"] = Median(endMilliseconds);
    state.counters["saves"] = static_cast<double>(endSaves) * perLevel;
    state.counters["folder_syncs"] = static_cast<double>(endFolderSyncs) * perLevel;
    if (!closeMilliseconds.empty()) {
        state.counters["close_median_ms"] = Median(closeMilliseconds);
        state.counters["close_saves"] =
            static_cast<double>(closeSaves) / static_cast<double>(closeMilliseconds.size());
    }
    state.SetLabel(offline       ? "offline"
                   : careless    ? "online, levels lost"
                   : formerSaves ? "online, saves as before"
                                 : "online");
}

// Each iteration is the next level end of one run (levels 1 to 8 at skill 1), so every run times
// the same frames.
BENCHMARK(BM_LevelEndFrame)
    ->Arg(0)
    ->Arg(1)
    ->Arg(2)
    ->Arg(3)
    ->Iterations(8)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
