/*
 * Drives the soak from one process: a collector serves on its own thread while the game runs as a
 * child process, is killed after a drawn lifetime and is started again on the same data folder.
 * Between runs, with no game alive, the folder is read back and its saved level compared with the
 * highest seen so far. After a last run that may exit by itself, the collector stops and its file
 * is compared with the journal. Findings gather in one SoakResult, so a failed check does not end
 * the soak, while a game that cannot be started throws.
 */
#include "tools/soak_driver/soak.h"

#include "app/skyqueue-kit/kit.h"
#include "engine/core/file_system.h"
#include "tools/collector/collector.h"

#include <fcntl.h>
#include <nlohmann/json.hpp>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <random>
#include <sstream>
#include <stdexcept>
#include <thread>

// POSIX leaves this declaration to the program; GameProcess passes it on so the game inherits the
// soak's environment.
extern char** environ;

namespace skyqueue::soak {

namespace {

// The first entry has a special role: CheckDataFolder treats the saved level as unknown when
// kStores[0] does not read back, so keep that store in front.
constexpr const char* kStores[] = {"proto_demo_data", "protoTimeManager_data", "haptics_data"};
constexpr const char* kLevelKey = "Level_demo_level_level";
constexpr const char* kEventFile = "event-storage-path-4.dat";
constexpr const char* kIdFile = "game_event_iid.dat";
constexpr const char* kAttributionFile = "attribution-device-id.txt";
/// Wall seconds the last run (not killed) may take before the soak calls it stuck.
constexpr double kLastRunLimitSeconds = 300.0;

/// Every key of the event's fields in one canonical text (sorted members).
std::string EventKey(const nlohmann::json& event) {
    // nlohmann::json holds object members in a sorted map, so {"b":1,"a":2} and {"a":2,"b":1} both
    // give {"a":2,"b":1}. Array order and number form still count: 1 and 1.0 are different keys.
    return nlohmann::json(event).dump();
}

// Counts per key instead of collecting a set, because two events with equal fields are two events
// and both must arrive.
std::map<std::string, std::uint64_t> JournalCounts(std::istream& journal) {
    std::map<std::string, std::uint64_t> counts;
    for (std::string line; std::getline(journal, line);) {
        // With exceptions switched off, a line that does not parse comes back as a discarded
        // value, which the next test skips.
        const auto body = nlohmann::json::parse(line, nullptr, false);
        if (body.is_discarded() || !body.contains("events") || !body["events"].is_array()) {
            continue; // torn by a kill
        }
        for (const auto& event : body["events"]) {
            ++counts[EventKey(event)];
        }
    }
    return counts;
}

// Each usable line is a record whose "body" member is itself JSON held in a string, hence the two
// parses. A body that was posted twice is counted twice, which is how duplicates show up.
std::map<std::string, std::uint64_t> CollectedCounts(std::istream& collected) {
    std::map<std::string, std::uint64_t> counts;
    for (std::string line; std::getline(collected, line);) {
        const auto record = nlohmann::json::parse(line, nullptr, false);
        // Must match the events path that WriteSettings hands to the game; posts to /ping carry no
        // events to compare.
        if (record.is_discarded() || record.value("path", "") != "/ev") {
            continue;
        }
        const auto body = nlohmann::json::parse(record.value("body", ""), nullptr, false);
        if (body.is_discarded() || !body.contains("events") || !body["events"].is_array()) {
            continue;
        }
        for (const auto& event : body["events"]) {
            ++counts[EventKey(event)];
        }
    }
    return counts;
}

// Strict on purpose of the check: exactly 36 characters, hyphens at 8, 13, 18 and 23, lowercase
// hex elsewhere. An uppercase digit fails, and so does a trailing newline, which makes the length
// 37.
bool IsUuidText(const std::string& text) {
    if (text.size() != 36) {
        return false;
    }
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        const bool hyphen = i == 8 || i == 13 || i == 18 || i == 23;
        if (hyphen ? c != '-' : !((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) {
            return false;
        }
    }
    return true;
}

/// Runs a skyqueue-kit command in this process; returns its exit code, and its output.
int Kit(const std::vector<std::string>& args, std::string& out, std::string& err) {
    // RunKit gets a main-style argument list, so the program name fills slot 0. The other pointers
    // borrow from args, which must outlive the call.
    std::vector<const char*> argv = {"skyqueue-kit"};
    for (const std::string& arg : args) {
        argv.push_back(arg.c_str());
    }
    std::ostringstream o, e;
    const int code =
        kit::RunKit(static_cast<int>(argv.size()), argv.data(), o, e, pulley::DefaultFileSystem());
    out = o.str();
    err = e.str();
    return code;
}

// Counts from the file clock's own epoch, which need not be 1970, so the number is fit for
// comparing two stamps but not for showing as a date.
std::int64_t ModifiedNanoseconds(const std::filesystem::path& path) {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::filesystem::last_write_time(path).time_since_epoch())
        .count();
}

void Say(const SoakSettings& settings, const std::string& line) {
    if (settings.log != nullptr) {
        *settings.log << line << std::endl;
    }
}

/// A running game, its output appended to a log file.
class GameProcess {
public:
    GameProcess(const std::vector<std::string>& args, const std::filesystem::path& logFile) {
        std::vector<char*> argv;
        for (const std::string& arg : args) {
            // posix_spawn wants char* entries; the pointers borrow from args, which stays alive
            // until the constructor returns.
            argv.push_back(const_cast<char*>(arg.c_str()));
        }
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        // The order matters: stdout is opened on the log first, then stderr is made a copy of it.
        // The other way round stderr would stay on the soak's own stdout. O_APPEND keeps the
        // output of earlier runs.
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, logFile.c_str(),
                                         O_WRONLY | O_CREAT | O_APPEND, 0644);
        posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
        // posix_spawn returns the error number rather than setting errno, so strerror takes the
        // result. Throwing from the constructor also means the destructor does not run, so no kill
        // is sent for a child that never started.
        const int failed = posix_spawn(&_pid, argv[0], &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        if (failed != 0) {
            throw std::runtime_error("cannot start " + args[0] + ": " + std::strerror(failed));
        }
    }
    // An empty _status means the child has not been reaped, as after a timeout or an exception.
    // Once it has been reaped its pid may belong to another process, so no signal may be sent
    // then.
    ~GameProcess() {
        if (!_status) {
            Kill();
        }
    }
    GameProcess(const GameProcess&) = delete;
    GameProcess& operator=(const GameProcess&) = delete;

    /// Waits up to `seconds` of wall time; true when the process ended by itself.
    bool WaitFor(double seconds) {
        const auto until = std::chrono::steady_clock::now() +
                           std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                               std::chrono::duration<double>(seconds));
        for (;;) {
            int status = 0;
            // WNOHANG makes waitpid return 0 while the child still runs; getting the pid back
            // means it ended and is now reaped. The poll comes before the deadline test, so even a
            // wait of 0 seconds looks once.
            if (waitpid(_pid, &status, WNOHANG) == _pid) {
                _status = status;
                return true;
            }
            if (std::chrono::steady_clock::now() >= until) {
                return false;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }
    // Call only while the child is unreaped. The second waitpid blocks until the process is really
    // gone, so the caller can read the data folder without the game still writing to it.
    void Kill() {
        kill(_pid, SIGKILL);
        int status = 0;
        waitpid(_pid, &status, 0);
        _status = status;
    }
    /// "exit N" or "signal N".
    std::string Ending() const {
        if (!_status) {
            return "running";
        }
        return WIFEXITED(*_status) ? "exit " + std::to_string(WEXITSTATUS(*_status))
                                   : "signal " + std::to_string(WTERMSIG(*_status));
    }
    bool ExitedWithZero() const {
        return _status && WIFEXITED(*_status) && WEXITSTATUS(*_status) == 0;
    }

private:
    pid_t _pid = 0;
    // Empty until waitpid has reaped the child; Ending, ExitedWithZero and the destructor all go
    // by this.
    std::optional<int> _status;
};

/// The local collector on a free loopback port, served on a thread of its own.
class RunningCollector {
public:
    RunningCollector(const std::filesystem::path& file, double answerDelaySeconds) {
        collector::CollectorSettings settings;
        settings.port = 0;
        settings.outputFile = file.string();
        settings.answerDelaySeconds = answerDelaySeconds;
        _collector = std::make_unique<collector::Collector>(settings);
        // Binding happens here and not on the serving thread, so that Port() holds the real port
        // as soon as the constructor returns; WriteSettings needs it before the first game starts.
        _port = _collector->Bind();
        _serving = std::thread([this] { _collector->Serve(); });
    }
    ~RunningCollector() { Stop(); }
    RunningCollector(const RunningCollector&) = delete;
    RunningCollector& operator=(const RunningCollector&) = delete;

    int Port() const { return _port; }
    // Runs twice in a normal soak, once from RunSoak and once from the destructor. joinable()
    // guards the second pass, since joining a thread again would throw. The join also has to come
    // before _collector is destroyed, because the thread uses it.
    void Stop() {
        _collector->Stop();
        if (_serving.joinable()) {
            _serving.join();
        }
    }

private:
    std::unique_ptr<collector::Collector> _collector;
    std::thread _serving;
    int _port = 0;
};

// Android and iOS keys are the same, and so are the Dev and Prod addresses, so the game reaches
// this collector whichever of them it picks. The temporary stream closes at the end of the
// statement, so the file is complete before a game reads it.
void WriteSettings(const std::filesystem::path& path, int port) {
    const std::string base = "http://127.0.0.1:" + std::to_string(port);
    std::ofstream(path) << nlohmann::json{{"AppKeyAndroidWw", "soak-key"},
                                          {"AppKeyIosWw", "soak-key"},
                                          {"EventsUrlDevWw", base + "/ev"},
                                          {"EventsUrlProdWw", base + "/ev"},
                                          {"SessionUrlDev", base + "/ping"},
                                          {"SessionUrlProd", base + "/ping"}}
                               .dump();
}

} // namespace

// Compares counts per key: 2 handed and 1 received gives 1 lost; 1 handed and 3 received gives 2
// duplicated. Collected events that the journal does not know are left out of the tally.
EventTally CompareEvents(std::istream& journal, std::istream& collected) {
    const auto handed = JournalCounts(journal);
    const auto received = CollectedCounts(collected);
    EventTally tally;
    for (const auto& [key, count] : handed) {
        const auto found = received.find(key);
        const std::uint64_t got = found == received.end() ? 0 : found->second;
        tally.handed += count;
        tally.lost += got < count ? count - got : 0;
        tally.duplicated += got > count ? got - count : 0;
    }
    return tally;
}

// Goes through the files by kind and keeps going after a failure, so one look can report several.
// A missing file is no failure, since a kill can come before the game first writes it.
FolderCheck
CheckDataFolder(const std::filesystem::path& folder,
                std::map<std::string, std::pair<std::uintmax_t, std::int64_t>>& setAside) {
    FolderCheck check;
    std::string out, err;
    const auto fail = [&](const std::string& what) {
        ++check.corrupted;
        check.problems.push_back(what);
    };
    // 0 and nullopt differ for RunSoak: if the first store vanishes after level 7 was seen, the
    // level reads 0 and counts as gone back, whereas an unreadable store gives nullopt.
    check.savedLevel = 0; // nothing saved yet
    for (const char* store : kStores) {
        if (!std::filesystem::exists(folder / (std::string(store) + ".data"))) {
            continue;
        }
        if (Kit({"save", "list", "--data-dir", folder.string(), "--store", store}, out, err) != 0) {
            fail(std::string(store) + ".data does not read back: " + err);
            if (std::string(store) == kStores[0]) {
                check.savedLevel.reset();
            }
            continue;
        }
        // One "key<TAB>kind<TAB>value" line per entry.
        std::istringstream lines(out);
        for (std::string line; std::getline(lines, line);) {
            // The tabs around the kind make this match the whole key and an int entry, not a
            // longer key that starts the same. In "Level_demo_level_level", tab, "int", tab, "12"
            // the text after the last tab gives 12.
            if (line.starts_with(std::string(kLevelKey) + "\tint\t")) {
                check.savedLevel = std::stoll(line.substr(line.rfind('\t') + 1));
            }
        }
    }
    if (std::filesystem::exists(folder / kEventFile) &&
        Kit({"events", "dump", (folder / kEventFile).string()}, out, err) != 0) {
        fail(std::string(kEventFile) + " does not read back: " + err);
    }
    if (std::filesystem::exists(folder / kIdFile) &&
        Kit({"iid", "show", (folder / kIdFile).string()}, out, err) != 0) {
        fail(std::string(kIdFile) + " does not read back: " + err);
    }
    if (std::filesystem::exists(folder / kAttributionFile)) {
        std::ifstream in(folder / kAttributionFile, std::ios::binary);
        // Takes the whole file byte for byte, so that extra bytes after the id also make it fail.
        const std::string text((std::istreambuf_iterator<char>(in)), {});
        if (!IsUuidText(text)) {
            fail(std::string(kAttributionFile) + " does not hold a device id");
        }
    }
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        if (!name.ends_with(".corrupt")) {
            continue;
        }
        const std::pair<std::uintmax_t, std::int64_t> stamp{entry.file_size(),
                                                            ModifiedNanoseconds(entry.path())};
        // A set-aside copy stays in the folder from run to run. One left unchanged since run 3 is
        // counted once, then skipped; if the same name returns with another size or time, it is
        // new damage and counts again.
        if (setAside[name] != stamp) {
            setAside[name] = stamp;
            fail(name + ": a damaged file was set aside");
        }
    }
    return check;
}

SoakResult RunSoak(const SoakSettings& settings) {
    // Deletes everything below the work folder, so settings.work must not name a folder that holds
    // anything worth keeping. Starting empty also keeps an earlier soak's events and levels out of
    // this one's checks.
    std::filesystem::remove_all(settings.work);
    std::filesystem::create_directories(settings.work);
    const std::filesystem::path data = settings.work / "data";
    const std::filesystem::path journal = settings.work / "journal.jsonl";
    const std::filesystem::path collected = settings.work / "collector.jsonl";
    const std::filesystem::path settingsFile = settings.work / "settings.json";
    const std::filesystem::path gameLog = settings.work / "game.log";

    RunningCollector collector(collected, settings.answerDelaySeconds);
    WriteSettings(settingsFile, collector.Port());
    // The run number serves as the game's seed, so runs play differently yet repeatably. A run to
    // be killed gets 100000 levels, because ending by itself counts as a failure; the last gets
    // 300 frames so that it does end.
    const auto gameArgs = [&](int run, bool last) {
        std::vector<std::string> args = {settings.game.string(),
                                         "--headless",
                                         "--autoplay",
                                         "--quiet",
                                         "--seed",
                                         std::to_string(run),
                                         "--data-dir",
                                         data.string(),
                                         "--settings",
                                         settingsFile.string(),
                                         "--event-journal",
                                         journal.string()};
        if (last) {
            args.insert(args.end(), {"--frames", "300"});
        } else {
            args.insert(args.end(), {"--levels", "100000"});
        }
        return args;
    };

    SoakResult result;
    std::map<std::string, std::pair<std::uintmax_t, std::int64_t>> setAside;
    std::int64_t highestLevel = 0;
    // Call only when no game is running. It carries setAside and highestLevel from one look to the
    // next, which is what makes a repeat or a step back visible. A run killed before it made the
    // data folder leaves nothing to check.
    const auto look = [&](const std::string& after) {
        if (!std::filesystem::exists(data)) {
            return;
        }
        FolderCheck check = CheckDataFolder(data, setAside);
        result.corruptedFiles += check.corrupted;
        for (const std::string& problem : check.problems) {
            result.problems.push_back(after + ": " + problem);
        }
        if (!check.savedLevel) {
            result.problems.push_back(after + ": the saved level cannot be read");
        } else if (*check.savedLevel < highestLevel) {
            // highestLevel stays as it was: after 7, a read of 5 counts, and so does a 6 at the
            // next look, until the level is back at 7 or more.
            ++result.levelWentBack;
            result.problems.push_back(after + ": the saved level went back from " +
                                      std::to_string(highestLevel) + " to " +
                                      std::to_string(*check.savedLevel));
        } else {
            highestLevel = *check.savedLevel;
        }
    };

    // One lifetime is drawn per run, so the same seed and range give the same list of lifetimes.
    // What the game is doing at the kill still depends on the machine's timing.
    std::mt19937 random(settings.seed);
    std::uniform_real_distribution<double> lifetime(settings.minRunSeconds, settings.maxRunSeconds);
    for (int run = 1; run <= settings.kills; ++run) {
        const double seconds = lifetime(random);
        GameProcess game(gameArgs(run, false), gameLog);
        // Ending early is a failure whatever the exit code, since nothing was killed and the run
        // tested no crash.
        if (game.WaitFor(seconds)) {
            ++result.runsFailed;
            result.problems.push_back("run " + std::to_string(run) + " ended by itself (" +
                                      game.Ending() + ") before its kill; see " + gameLog.string());
        } else {
            game.Kill();
            ++result.kills;
        }
        look("after run " + std::to_string(run));
        Say(settings, "run " + std::to_string(run) + ": killed after " +
                          std::to_string(seconds).substr(0, 5) + " s, saved level " +
                          std::to_string(highestLevel));
    }

    // The last run is not killed: it sends what the others kept and drains before it exits.
    {
        // On a timeout Ending() says "running", and the destructor kills the game when this block
        // closes. That is why the block ends before the next look at the folder.
        GameProcess last(gameArgs(settings.kills + 1, true), gameLog);
        if (!last.WaitFor(kLastRunLimitSeconds) || !last.ExitedWithZero()) {
            ++result.runsFailed;
            result.problems.push_back("the last run ended with " + last.Ending() + "; see " +
                                      gameLog.string());
        }
    }
    look("after the last run");
    // Stops and joins the serving thread before its file is read, so that no record is still being
    // added during the comparison.
    collector.Stop();

    std::ifstream journalIn(journal);
    std::ifstream collectedIn(collected);
    result.events = CompareEvents(journalIn, collectedIn);
    // Duplicates are tallied but are no problem: a kill between the collector's receipt and the
    // game's note of the answer can make the next run send the event again.
    if (result.events.lost > 0) {
        result.problems.push_back(std::to_string(result.events.lost) +
                                  " journaled events never reached the collector (" +
                                  journal.string() + ", " + collected.string() + ")");
    }
    return result;
}

// Steps back of the level and failed runs are not in this line; they reach the reader through
// result.problems.
std::string SummaryLine(const SoakResult& result) {
    return "soak: kills " + std::to_string(result.kills) + ", corrupted files " +
           std::to_string(result.corruptedFiles) + ", events handed " +
           std::to_string(result.events.handed) + ", lost " + std::to_string(result.events.lost) +
           ", duplicated " + std::to_string(result.events.duplicated);
}

} // namespace skyqueue::soak
