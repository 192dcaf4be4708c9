// The balance lab's table: per level and skill, how the attempts went, and the two forms it is
// written in: balance.md (Markdown) and the chart's data for gnuplot (tools/balance draws
// balance.png from it).
#pragma once

#include "tools/lab/balance_runs.h"

#include <string>
#include <vector>

namespace skyqueue::lab {

/// The attempts at one level with one skill.
struct BalanceRow {
    int level = 1;
    std::string templateId;
    double skill = 1.0;
    int runs = 0;
    int wins = 0;
    int threeStars = 0;
    /// Stars of every attempt, a loss counting 0.
    int starSum = 0;
    double secondsSum = 0.0;

    double WinRate() const { return runs > 0 ? static_cast<double>(wins) / runs : 0.0; }
    double ThreeStarRate() const { return runs > 0 ? static_cast<double>(threeStars) / runs : 0.0; }
    double MeanStars() const { return runs > 0 ? static_cast<double>(starSum) / runs : 0.0; }
    double MeanSeconds() const { return runs > 0 ? secondsSum / runs : 0.0; }
};

/// One row per level and skill, by level, then by skill from the highest. Throws RunsError when
/// one level number was played from two templates (runs of different content mixed).
std::vector<BalanceRow> Tabulate(const std::vector<Attempt>& attempts);

/// balance.md: a title, what the figures mean, and the table (rates in whole percent, mean
/// stars to two decimals, mean seconds to one).
std::string BalanceMarkdown(const std::vector<BalanceRow>& rows);

/// The chart's data: a comment line naming the skills, then one line per level: the level, and
/// for each skill from the highest its win rate (percent) and mean stars ("NaN" where that skill
/// has no attempt at the level).
std::string ChartData(const std::vector<BalanceRow>& rows);

/// The skills of `rows`, from the highest, as the table writes them ("1", "0.5", "0").
std::vector<std::string> SkillNames(const std::vector<BalanceRow>& rows);

} // namespace skyqueue::lab
