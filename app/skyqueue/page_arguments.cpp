/*
 * Cuts a query string at "&" and sorts the parameters by decoded name into command-line arguments,
 * the settings URL and ignored text. Cutting comes before decoding, so an encoded "&" or "=" stays
 * inside its name or value. Names outside the two lists do not become arguments, so an address
 * cannot set options such as --data-dir.
 */
#include "app/skyqueue/page_arguments.h"

#include "engine/core/hex_digit.h"

#include <algorithm>
#include <array>

namespace skyqueue {

namespace {

/// The parameters that are command-line options, by the option's name.
constexpr std::array<std::string_view, 6> kValueOptions = {"levels",   "seed",  "skill",
                                                           "fixed-dt", "level", "multisamples"};
// Unlike the value options, these may stand without "=". Both lists must match the option names in
// ParseOptions, less the dashes.
constexpr std::array<std::string_view, 2> kFlags = {"autoplay", "offline"};

} // namespace

// Decodes in a single pass, so "%2541" becomes "%41" and not "A". "%41" gives 4 * 16 + 1 = 65, the
// letter "A".
std::string DecodeQueryText(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '+') {
            out += ' ';
        } else if (c == '%' && i + 2 < text.size() && pulley::HexDigitValue(text[i + 1]) >= 0 &&
                   pulley::HexDigitValue(text[i + 2]) >= 0) {
            out += static_cast<char>(pulley::HexDigitValue(text[i + 1]) * 16 +
                                     pulley::HexDigitValue(text[i + 2]));
            i += 2;
        } else {
            out += c;
        }
    }
    return out;
}

PageArguments ArgumentsFromQuery(std::string_view query) {
    PageArguments page;
    if (query.starts_with('?')) {
        query.remove_prefix(1);
    }
    while (!query.empty()) {
        // At the last parameter `end` is npos: the pair takes all that remains and the query
        // becomes empty, which ends the loop.
        const std::size_t end = query.find('&');
        const std::string_view pair = query.substr(0, end);
        query = end == std::string_view::npos ? std::string_view() : query.substr(end + 1);
        if (pair.empty()) {
            continue;
        }
        // Only the first "=" separates, so a value may contain more of them.
        const std::size_t equals = pair.find('=');
        const std::string name = DecodeQueryText(pair.substr(0, equals));
        const std::optional<std::string> value =
            equals == std::string_view::npos
                ? std::nullopt
                : std::optional<std::string>(DecodeQueryText(pair.substr(equals + 1)));
        if (std::find(kFlags.begin(), kFlags.end(), name) != kFlags.end()) {
            page.arguments.push_back(value ? "--" + name + "=" + *value : "--" + name);
        } else if (std::find(kValueOptions.begin(), kValueOptions.end(), name) !=
                   kValueOptions.end()) {
            // "--name=" with an empty value is the parser's error, as on the command line.
            page.arguments.push_back("--" + name + "=" + value.value_or(""));
            page.fixedDelta = page.fixedDelta || name == "fixed-dt";
        } else if (name == "settings") {
            // A repeated parameter replaces the earlier URL.
            page.settingsUrl = value.value_or("");
        } else {
            page.ignored.emplace_back(pair);
        }
    }
    return page;
}

} // namespace skyqueue
