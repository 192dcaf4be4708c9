/*
 * Sums attempts into one row per level and skill, then writes the rows as Markdown or as columns
 * for a chart. Tabulate gathers only counts and sums; the rows divide them when a writer asks for
 * a rate or a mean. BalanceMarkdown prints rows in the order given and so relies on Tabulate's
 * sorting, while ChartData orders levels and skills itself. ChartData and SkillNames both take
 * their skills from one helper, which keeps headings and columns in step.
 */
#include "tools/lab/balance_table.h"

#include <fmt/format.h>

#include <algorithm>
#include <map>
#include <tuple>

namespace skyqueue::lab {

namespace {

std::vector<double> Skills(const std::vector<BalanceRow>& rows) {
    std::vector<double> skills;
    for (const BalanceRow& row : rows) {
        // Exact comparison of doubles works because skills are parsed from folder names, not
        // computed: "skill-0.5" and "skill-0.50" give the same value.
        if (std::find(skills.begin(), skills.end(), row.skill) == skills.end()) {
            skills.push_back(row.skill);
        }
    }
    std::sort(skills.begin(), skills.end(), std::greater<>());
    return skills;
}

// 2 wins in 3 runs is a rate of 0.667 and prints as "67%".
std::string Percent(double rate) {
    return fmt::format("{:.0f}%", rate * 100.0);
}

} // namespace

std::vector<BalanceRow> Tabulate(const std::vector<Attempt>& attempts) {
    // Keyed by level, then skill from the highest: the table's order.
    std::map<std::tuple<int, double>, BalanceRow> rows;
    std::map<int, std::string> templates;
    for (const Attempt& attempt : attempts) {
        // try_emplace leaves an existing entry alone, so `known` holds the template of the level's
        // first attempt and later ones are compared with it.
        const auto [known, fresh] = templates.try_emplace(attempt.level, attempt.templateId);
        if (!fresh && known->second != attempt.templateId) {
            throw RunsError(fmt::format("level {} was played from {} and from {}", attempt.level,
                                        known->second, attempt.templateId));
        }
        // The skill is negated so that the map's ascending order puts the highest first: level 3
        // at skills 1 and 0.5 has the keys (3, -1) and (3, -0.5). A new key starts a row with all
        // counts at 0.
        BalanceRow& row = rows[{attempt.level, -attempt.skill}];
        row.level = attempt.level;
        row.templateId = attempt.templateId;
        row.skill = attempt.skill;
        ++row.runs;
        row.wins += attempt.won ? 1 : 0;
        row.threeStars += attempt.stars == 3 ? 1 : 0;
        row.starSum += attempt.stars;
        row.secondsSum += attempt.seconds;
    }
    std::vector<BalanceRow> out;
    out.reserve(rows.size());
    for (auto& [key, row] : rows) {
        out.push_back(std::move(row));
    }
    return out;
}

std::vector<std::string> SkillNames(const std::vector<BalanceRow>& rows) {
    std::vector<std::string> names;
    for (double skill : Skills(rows)) {
        // The g format drops trailing zeros, so 1.0 becomes "1" and 0.5 stays "0.5".
        names.push_back(fmt::format("{:g}", skill));
    }
    return names;
}

std::string BalanceMarkdown(const std::vector<BalanceRow>& rows) {
    int fewest = 0;
    int most = 0;
    for (const BalanceRow& row : rows) {
        // 0 means that no row has been seen yet. Tabulate makes a row only for an attempt, so no
        // row of its own has 0 runs.
        fewest = fewest == 0 ? row.runs : std::min(fewest, row.runs);
        most = std::max(most, row.runs);
    }
    std::string out = "# Balance\n\n";
    out += fmt::format(
        "Each level played from its start to its end by the built-in player, once per seed and "
        "skill ({} attempts per level and skill), as the game's --report tells it. Win and "
        "3-star rates are of all attempts; mean stars counts a loss as 0; mean seconds is game "
        "time from the level's creation to its end.\n\n",
        fewest == most ? fmt::format("{}", most) : fmt::format("{} to {}", fewest, most));
    out += "| level | template | skill | runs | win rate | mean stars | 3-star rate | mean seconds "
           "|\n";
    out += "|---|---|---|---|---|---|---|---|\n";
    for (const BalanceRow& row : rows) {
        out += fmt::format("| {} | {} | {:g} | {} | {} | {:.2f} | {} | {:.1f} |\n", row.level,
                           row.templateId, row.skill, row.runs, Percent(row.WinRate()),
                           row.MeanStars(), Percent(row.ThreeStarRate()), row.MeanSeconds());
    }
    return out;
}

std::string ChartData(const std::vector<BalanceRow>& rows) {
    const std::vector<double> skills = Skills(rows);
    std::string out = "# level";
    for (const std::string& name : SkillNames(rows)) {
        // Each skill takes two columns, and the names hold no spaces, so the heading splits into
        // as many fields as the lines below it.
        out += fmt::format(" win-rate({0}) mean-stars({0})", name);
    }
    out += "\n";
    std::map<int, std::map<double, const BalanceRow*>> byLevel;
    for (const BalanceRow& row : rows) {
        // The pointers refer into `rows`, which does not change while the map is in use.
        byLevel[row.level][row.skill] = &row;
    }
    for (const auto& [level, bySkill] : byLevel) {
        out += fmt::format("{}", level);
        for (double skill : skills) {
            const auto found = bySkill.find(skill);
            if (found == bySkill.end()) {
                // Both columns are filled so that later skills keep their place: with skills 1 and
                // 0, a level 4 played only at 0 could read "4 NaN NaN 20.0 0.400".
                out += " NaN NaN";
            } else {
                out += fmt::format(" {:.1f} {:.3f}", found->second->WinRate() * 100.0,
                                   found->second->MeanStars());
            }
        }
        out += "\n";
    }
    return out;
}

} // namespace skyqueue::lab
