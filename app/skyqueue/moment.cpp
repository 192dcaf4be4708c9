/*
 * Translates moments to and from their names through one table, kNames, so a new moment needs a
 * row there to be parsed, printed and listed.
 */
#include "app/skyqueue/moment.h"

#include <array>
#include <utility>

namespace skyqueue {

namespace {

constexpr std::array<std::pair<std::string_view, Moment>, 5> kNames{{
    {"launch", Moment::Launch},
    {"leave", Moment::Leave},
    {"fall", Moment::Fall},
    {"win", Moment::Win},
    {"lose", Moment::Lose},
}};

} // namespace

std::optional<Moment> ParseMoment(std::string_view name) {
    for (const auto& [text, moment] : kNames) {
        if (text == name) {
            return moment;
        }
    }
    return std::nullopt;
}

std::string_view MomentName(Moment moment) {
    for (const auto& [text, known] : kNames) {
        if (known == moment) {
            return text;
        }
    }
    // Reached only by a value without a row in kNames.
    return "?";
}

std::string MomentNames() {
    std::string names;
    for (const auto& [text, moment] : kNames) {
        // The separator goes before each name but the first, leaving none at the end.
        names += names.empty() ? "" : ", ";
        names += text;
    }
    return names;
}

bool IsEndWindow(Moment moment) {
    return moment == Moment::Win || moment == Moment::Lose;
}

} // namespace skyqueue
