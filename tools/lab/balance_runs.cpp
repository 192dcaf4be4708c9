/*
 * Turns a folder of game reports into a list of attempts, and gives up on the whole folder when
 * one report is unusable. ReadRuns walks the folder, SkillOfFolder tells from an entry's name
 * whether it counts and at what skill, and ParseReport checks one report's JSON field by field.
 * Errors from parsing do not know their file, so ReadRuns catches them and throws them again with
 * the path in front.
 */
#include "tools/lab/balance_runs.h"

#include "engine/core/file_system.h"
#include "engine/core/files.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <charconv>
#include <cmath>

namespace skyqueue::lab {

namespace {

constexpr std::string_view kSkillPrefix = "skill-";

// number_float stands for any number here: the JSON library gives 12 and 12.0 different types, so
// an exact comparison would refuse seconds written as 12. Other types must match exactly. The
// result refers into `object`, which has to outlive it.
const nlohmann::json& Member(const nlohmann::json& object, const char* name,
                             nlohmann::json::value_t type) {
    const auto found = object.find(name);
    const bool number = type == nlohmann::json::value_t::number_float;
    if (found == object.end() || (number ? !found->is_number() : found->type() != type)) {
        throw RunsError(
            fmt::format("its level has no {} \"{}\"", number ? "number" : "right", name));
    }
    return *found;
}

} // namespace

Attempt ParseReport(std::string_view json, double skill) {
    // With exceptions turned off, malformed text gives a discarded value, which becomes a
    // RunsError like the other failures.
    const nlohmann::json report = nlohmann::json::parse(json, nullptr, false);
    if (report.is_discarded() || !report.is_object()) {
        throw RunsError("not a JSON object");
    }
    const auto levels = report.find("levels");
    if (levels == report.end() || !levels->is_array()) {
        throw RunsError("no \"levels\" list: not a report of the game");
    }
    // An empty list is refused here as well, so front() below has an element to return.
    if (levels->size() != 1) {
        throw RunsError(fmt::format("{} levels ended, not one attempt", levels->size()));
    }
    const nlohmann::json& level = levels->front();
    if (!level.is_object()) {
        throw RunsError("its level is not an object");
    }
    using Type = nlohmann::json::value_t;
    Attempt attempt;
    attempt.skill = skill;
    const nlohmann::json& number = Member(level, "level", Type::number_float);
    // 2.0 is refused as well as 2.5, since both are stored as floating point. The upper bound
    // keeps the cast to int and the + 1 below from overflowing.
    if (!number.is_number_integer() || number.get<std::int64_t>() < 0 ||
        number.get<std::int64_t>() > 100000) {
        throw RunsError("its level number is not a whole number from 0");
    }
    // The report counts levels from 0, so its 2 becomes level 3.
    attempt.level = static_cast<int>(number.get<std::int64_t>()) + 1;
    attempt.templateId = Member(level, "template", Type::string).get<std::string>();
    const std::string result = Member(level, "result", Type::string).get<std::string>();
    if (result != "win" && result != "lose") {
        throw RunsError(fmt::format("its result is \"{}\", not \"win\" or \"lose\"", result));
    }
    attempt.won = result == "win";
    const nlohmann::json& stars = Member(level, "stars", Type::number_float);
    const double starCount = stars.get<double>();
    // The stars must agree with the result: a win with 0 stars and a loss with 2 are both refused.
    // Tabulate adds these up without checking them again.
    if (!stars.is_number_integer() || starCount < 0 || starCount > 3 ||
        (attempt.won ? starCount < 1 : starCount != 0)) {
        throw RunsError(fmt::format("{} stars for a {}", stars.dump(), result));
    }
    attempt.stars = static_cast<int>(starCount);
    attempt.seconds = Member(level, "seconds", Type::number_float).get<double>();
    // Written as a negated >= so that NaN, which compares false with everything, would be refused
    // too.
    if (!(attempt.seconds >= 0.0) || !std::isfinite(attempt.seconds)) {
        throw RunsError("its seconds are not a time");
    }
    return attempt;
}

std::optional<double> SkillOfFolder(std::string_view name) {
    // substr stops at the end of the name, so a short one such as "ski" compares unequal instead
    // of throwing.
    if (name.substr(0, kSkillPrefix.size()) != kSkillPrefix) {
        return std::nullopt;
    }
    const std::string_view text = name.substr(kSkillPrefix.size());
    double skill = 0.0;
    // from_chars stops at the first character it cannot use, so `end` must reach the end of the
    // text: "0.5" passes, "0.5-old" is refused. An empty text, from a folder named "skill-", sets
    // the error.
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), skill);
    if (error != std::errc{} || end != text.data() + text.size() || !(skill >= 0.0) ||
        skill > 1.0) {
        return std::nullopt;
    }
    return skill;
}

std::vector<Attempt> ReadRuns(pulley::FileSystem& files, const std::filesystem::path& runs) {
    if (!files.IsDirectory(runs)) {
        throw RunsError(fmt::format("{}: not a folder of runs", runs.string()));
    }
    std::vector<Attempt> attempts;
    for (const std::filesystem::path& folder : files.List(runs)) {
        const std::optional<double> skill = SkillOfFolder(folder.filename().string());
        // The name alone is not enough: a plain file called "skill-1" is passed over as well.
        if (!skill || !files.IsDirectory(folder)) {
            continue;
        }
        for (const std::filesystem::path& report : files.List(folder)) {
            if (report.extension() != ".json") {
                continue;
            }
            // A report skipped would make the table of the others look like all there is.
            try {
                const std::optional<std::string> text = pulley::ReadTextFile(files, report);
                if (!text) {
                    // Thrown inside the try so that the handler below adds the path.
                    throw RunsError("listed, then gone before it was read");
                }
                attempts.push_back(ParseReport(*text, *skill));
            } catch (const RunsError& e) {
                throw RunsError(fmt::format("{}: {}", report.string(), e.what()));
            } catch (const pulley::FileError& e) {
                throw RunsError(fmt::format("{}: {}", report.string(), e.what()));
            }
        }
    }
    // Entries that do not fit are passed over silently above, so a wrong folder would otherwise
    // look like a valid but empty set of runs.
    if (attempts.empty()) {
        throw RunsError(fmt::format("{}: no report in a skill-S folder", runs.string()));
    }
    return attempts;
}

} // namespace skyqueue::lab
