// The balance lab's runs: one game report per attempt, read back from the folder tools/balance
// fills. Each report is the game's own --report of a run that started at one level and ended
// with it; the skill it was played at is the name of its folder:
//
//   RUNS/skill-1/level-03-seed-17.json
//   RUNS/skill-0.5/...
//
// A report that is not the game's, or holds no level or more than one, stops the reading with an
// error naming its file: a lab that skipped it would count the other attempts as all there is.
#pragma once

#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace pulley {
class FileSystem;
}

namespace skyqueue::lab {

/// One level played once, as its report says.
struct Attempt {
    double skill = 1.0;
    /// The level as the screen shows it (1 = the first).
    int level = 1;
    std::string templateId;
    bool won = false;
    /// 1 to 3 on a win, 0 on a loss.
    int stars = 0;
    /// Game seconds from the level's creation to its end.
    double seconds = 0.0;
};

/// A run folder or report the lab cannot use; the message names the file.
class RunsError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

/// The attempt of one report's text, played at `skill`. Throws RunsError (without a file name).
Attempt ParseReport(std::string_view json, double skill);

/// The skill of a folder named "skill-S" (S from 0 to 1); nullopt for any other name.
std::optional<double> SkillOfFolder(std::string_view name);

/// Every attempt under `runs`: each "skill-S" folder's *.json reports (other entries are left
/// alone). Throws RunsError naming the file or folder at fault, and when there is no report.
std::vector<Attempt> ReadRuns(pulley::FileSystem& files, const std::filesystem::path& runs);

} // namespace skyqueue::lab
