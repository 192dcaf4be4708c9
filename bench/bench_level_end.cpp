// The frame in which a level ends: the game as the skyqueue program runs it (headless, the
// built-in player, 60 frames a second), its data folder on a real disk, and each iteration one
// level played to its end with only that frame timed, wall clock on the main thread. In that
// frame the level reports its end, the play-time store saves, the end window opens; the saves
// are counted as files replaced. The frame in which the end window closes (the progress store
// saves and the next level is built) is reported beside it.
//
//   BM_LevelEndFrame/0: online (the event endpoint refuses the batches), the player at skill 1
//                       (every level won)
//   BM_LevelEndFrame/1: offline
//   BM_LevelEndFrame/2: online, the player at skill 0 (levels lost and played again: the
//                       progress store has nothing new to save when the lose window closes)
//
// The data folder is made under $SKYQUEUE_BENCH_DIR, else the working directory (run it from the
// checkout, not from a memory-backed /tmp), and removed afterwards.
#include "app/skyqueue/game_session.h"
#include "app/skyqueue/options.h"
#include "engine/core/file_system.h"
#include "engine/core/log.h"

#include <arpa/inet.h>
#include <benchmark/benchmark.h>
#include <fmt/format.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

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
/// target: one save).
class CountingFileSystem final : public pulley::FileSystem {
public:
    std::int64_t Saves() const { return _saves; }

    bool Exists(const std::filesystem::path& path) override { return _real.Exists(path); }
    bool IsDirectory(const std::filesystem::path& path) override { return _real.IsDirectory(path); }
    std::string ReadFile(const std::filesystem::path& path) override {
        return _real.ReadFile(path);
    }
    std::unique_ptr<pulley::WriteStream> OpenForWrite(const std::filesystem::path& path) override {
        return _real.OpenForWrite(path);
    }
    std::unique_ptr<pulley::ReadStream> OpenForRead(const std::filesystem::path& path) override {
        return _real.OpenForRead(path);
    }
    void Rename(const std::filesystem::path& from, const std::filesystem::path& to) override {
        _real.Rename(from, to);
        _saves += from.extension() == ".tmp" ? 1 : 0;
    }
    bool Remove(const std::filesystem::path& path) override { return _real.Remove(path); }
    void CreateDirectories(const std::filesystem::path& path) override {
        _real.CreateDirectories(path);
    }
    void SyncDirectory(const std::filesystem::path& path) override { _real.SyncDirectory(path); }
    std::vector<std::filesystem::path> List(const std::filesystem::path& path) override {
        return _real.List(path);
    }

private:
    pulley::RealFileSystem _real;
    std::int64_t _saves = 0;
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

void BM_LevelEndFrame(benchmark::State& state) {
    const bool offline = state.range(0) == 1;
    const bool careless = state.range(0) == 2;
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
    CountingFileSystem files;
    bool ended = false;
    skyqueue::GameSession session(
        options, [&](const skyqueue::LevelResult&) { ended = true; }, files);

    constexpr int kFrameLimit = 60 * 600;
    double closeMilliseconds = 0.0;
    std::int64_t endSaves = 0;
    std::int64_t closeSaves = 0;
    std::int64_t closes = 0;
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
            const auto start = std::chrono::steady_clock::now();
            session.StepFrame();
            const auto spent = std::chrono::steady_clock::now() - start;
            quiet.Clear();
            if (ended) {
                state.SetIterationTime(std::chrono::duration<double>(spent).count());
                endSaves += files.Saves() - savesBefore;
            } else if (session.Levels().ClosedCount() != closedBefore) {
                closeMilliseconds += Milliseconds(spent);
                closeSaves += files.Saves() - savesBefore;
                ++closes;
            }
        }
        ++levels;
    }
    state.counters["saves"] = benchmark::Counter(
        static_cast<double>(endSaves) / static_cast<double>(std::max<std::int64_t>(levels, 1)));
    if (closes > 0) {
        state.counters["close_ms"] = closeMilliseconds / static_cast<double>(closes);
        state.counters["close_saves"] =
            static_cast<double>(closeSaves) / static_cast<double>(closes);
    }
    state.SetLabel(offline ? "offline" : careless ? "online, levels lost" : "online");
}

// Each iteration is the next level end of one run (levels 1 to 8 at skill 1), so every run times
// the same frames.
BENCHMARK(BM_LevelEndFrame)
    ->Arg(0)
    ->Arg(1)
    ->Arg(2)
    ->Iterations(8)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
