// The command line a page's address stands for: the web build reads its options from the query
// string ("?autoplay=1&levels=3&fixed-dt=0.05"), with the command line's names and meanings,
// and parses them with ParseOptions like any other command line.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace skyqueue {

struct PageArguments {
    /// "--levels=3", "--autoplay", ... in the order of the query.
    std::vector<std::string> arguments;
    /// The "settings" parameter: the settings file's URL, relative to the page (the page fetches
    /// it before the game starts).
    std::optional<std::string> settingsUrl;
    /// Parameters that mean nothing to the game, as written ("utm_source=mail").
    std::vector<std::string> ignored;
    /// "fixed-dt" was given (the page otherwise runs in real time).
    bool fixedDelta = false;
};

/// The query parameters autoplay, levels, seed, skill, fixed-dt, level, multisamples, offline and
/// settings (percent-decoded, "+" as a space; a leading "?" is skipped). A flag given without a
/// value
/// ("?autoplay") is set; with one, its value goes to the parser as written ("autoplay=0" clears
/// it, "autoplay=maybe" is the parser's error). Values are checked by ParseOptions, not here.
PageArguments ArgumentsFromQuery(std::string_view query);

/// `text` with "%XX" sequences decoded and "+" as a space; a "%" not followed by two hex digits
/// stays as it is.
std::string DecodeQueryText(std::string_view text);

} // namespace skyqueue
