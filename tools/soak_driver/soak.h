// The soak: plays the game headless against the local collector and kills it with SIGKILL at
// random moments, restarting it each time, then checks what a crash must never cost.
//
//   SoakSettings settings;
//   settings.game = "build/release/app/skyqueue";
//   settings.work = "/tmp/soak";
//   SoakResult result = RunSoak(settings);
//   std::cout << SummaryLine(result) << '\n';          // kills, corrupted files, events ...
//
// Each run plays with the built-in player in a data folder that every run shares, posting to a
// collector on a free loopback port that holds each answer a little (so kills land during
// uploads), and keeps a journal of the events it handed to its event sender (--event-journal).
// After each kill every file of the data folder must read back (as the game and skyqueue-kit
// read it; a file set aside as damaged counts as corrupted) and the saved level must not have
// gone back. A last run, not killed, sends what the earlier runs kept; then every journaled event
// must have reached the collector at least once.
#pragma once

#include <cstdint>
#include <filesystem>
#include <iosfwd>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace skyqueue::soak {

struct SoakSettings {
    /// The skyqueue program.
    std::filesystem::path game;
    /// Holds the data folder, the journal, the collector's file, the settings and the game's log;
    /// emptied first.
    std::filesystem::path work;
    int kills = 100;
    std::uint32_t seed = 1;
    /// Wall seconds a run lives before its kill, drawn uniformly from this range.
    double minRunSeconds = 0.05;
    double maxRunSeconds = 2.0;
    /// Seconds the collector holds each answer.
    double answerDelaySeconds = 0.05;
    /// Progress and problems, one line each (nullptr: quiet).
    std::ostream* log = nullptr;
};

/// Journaled events against the events the collector recorded.
struct EventTally {
    /// Events in the journal.
    std::uint64_t handed = 0;
    /// Journaled events the collector never received.
    std::uint64_t lost = 0;
    /// Receipts of journaled events beyond the first.
    std::uint64_t duplicated = 0;
};

/// `journal`: lines of one-event bodies ({"events":[{...}]}); a line that does not parse (torn
/// by a kill) is skipped. `collected`: the collector's JSON lines; the events of every /ev body
/// count. Events are compared by their fields, whatever the members' order.
EventTally CompareEvents(std::istream& journal, std::istream& collected);

/// What one look at the data folder found.
struct FolderCheck {
    /// Files that did not read back, and damaged copies set aside since the last look.
    int corrupted = 0;
    /// The saved level (0 before anything was saved); nullopt when it could not be read.
    std::optional<std::int64_t> savedLevel;
    std::vector<std::string> problems;
};

/// Reads back every file the game keeps in `folder`. `setAside` remembers the damaged copies
/// (".corrupt" files) already counted, by name with their size and time; it is updated.
FolderCheck
CheckDataFolder(const std::filesystem::path& folder,
                std::map<std::string, std::pair<std::uintmax_t, std::int64_t>>& setAside);

struct SoakResult {
    int kills = 0;
    int corruptedFiles = 0;
    EventTally events;
    /// Looks at which the saved level was below one seen earlier.
    int levelWentBack = 0;
    /// Runs that ended by themselves before their kill, and a last run that failed.
    int runsFailed = 0;
    std::vector<std::string> problems;

    bool Ok() const {
        return corruptedFiles == 0 && events.lost == 0 && levelWentBack == 0 && runsFailed == 0 &&
               problems.empty();
    }
};

/// Runs the whole soak. Throws std::runtime_error when it cannot set up (the work folder, the
/// collector, starting the game).
SoakResult RunSoak(const SoakSettings& settings);

/// "soak: kills 100, corrupted files 0, events handed 1234, lost 0, duplicated 3".
std::string SummaryLine(const SoakResult& result);

} // namespace skyqueue::soak
