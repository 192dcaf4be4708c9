/*
 * Builds a single HTML page out of a funnel by appending text: heading, totals, three SVG charts
 * and the table of figures. Each chart function picks a scale, creates a Chart, adds legend and
 * axes, then its bars or lines, and takes the finished SVG text from it. SVG paints in document
 * order, so whatever is appended later covers what came before; that is why axes precede data.
 * Text from outside goes through EscapeHtml on its way into the markup, while colours, class names
 * and captions are literals inserted as they stand.
 */
#include "app/skyqueue-kit/funnel_html.h"

#include "app/skyqueue-kit/funnel_table.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <optional>

namespace skyqueue::kit {

namespace {

using analytics::Funnel;
using analytics::LevelFunnel;

// Chart geometry, in SVG units (the page shows them at this size).
constexpr double kWidth = 960.0;
constexpr double kHeight = 300.0;
// The margins hold the text around the plot: tick labels and the turned title on the left, the
// legend above, level numbers and the word "level" below. The plot itself is 960 - 64 - 20 = 876
// wide and 300 - 40 - 48 = 212 high, so its base line lies at y = 252.
constexpr double kLeft = 64.0;
constexpr double kRight = 20.0;
constexpr double kTop = 40.0;
constexpr double kBottom = 48.0;
constexpr double kPlotWidth = kWidth - kLeft - kRight;
constexpr double kPlotHeight = kHeight - kTop - kBottom;
/// At most this many level numbers under a chart; beyond, every n-th.
constexpr std::size_t kMaxLevelLabels = 30;

constexpr const char* kPlayersColour = "#2563eb";
constexpr const char* kStoppedColour = "#f97316";
constexpr const char* kWinRateColour = "#16a34a";
constexpr const char* kMedianColour = "#7c3aed";
constexpr const char* kP90Colour = "#a78bfa";

// The grid and axis lines carry only a class and get their stroke from here. SVG lines have no
// stroke by default, so renaming .grid or .axis in one place alone makes them disappear.
constexpr const char* kStyle = R"css(
body { font-family: system-ui, sans-serif; color: #1f2937; margin: 24px; background: #fff; }
h1 { font-size: 22px; margin: 0 0 4px; }
p.totals { margin: 0 0 16px; color: #4b5563; }
figure { margin: 0 0 20px; }
figcaption { font-weight: 600; margin-bottom: 4px; }
svg text { font-size: 12px; fill: #374151; }
svg .grid { stroke: #e5e7eb; stroke-width: 1; }
svg .axis { stroke: #6b7280; stroke-width: 1; }
table { border-collapse: collapse; font-variant-numeric: tabular-nums; }
th, td { padding: 3px 10px; border-bottom: 1px solid #e5e7eb; text-align: right; }
th { background: #f3f4f6; font-weight: 600; }
)css";

/// The top of an axis from 0 that holds `maximum`, in steps of 1, 2 or 5 times a power of ten.
struct Scale {
    // Value at the upper edge of the plot. Chart::Y divides by it, so it must be above zero.
    double top = 1.0;
    // Distance between grid lines. It must be above zero, or the tick loop in Chart::Axes would
    // not end.
    double step = 1.0;
};

// Aims at about five steps: a fifth of the maximum is rounded up to the next 1, 2 or 5 times a
// power of ten, and the top is the first multiple of that step that reaches the maximum. For 130
// the rough step is 26 and the power 10; 10 and 20 are too small, so the step is 50 and the top
// 150.
Scale NiceScale(double maximum, double smallestStep) {
    // Written as a negation so that NaN ends up here too, as log10 needs a positive number. An
    // empty funnel with a smallest step of 1 gets an axis from 0 to 5.
    if (!(maximum > 0.0)) {
        return {smallestStep * 5.0, smallestStep};
    }
    const double rough = maximum / 5.0;
    const double power = std::pow(10.0, std::floor(std::log10(rough)));
    // Stands when even 5 times the power is too small: for a maximum of 37 the rough step is 7.4
    // and the power 1, so the step becomes 10 and the top 40.
    double step = power * 10.0;
    for (const double factor : {1.0, 2.0, 5.0}) {
        if (power * factor >= rough) {
            step = power * factor;
            break;
        }
    }
    // Keeps counts from getting fractional ticks: a maximum of 2 would give a step of 0.5, which
    // is raised to 1.
    step = std::max(step, smallestStep);
    return {std::ceil(maximum / step) * step, step};
}

std::string Number(double value) {
    return fmt::format("{:.1f}", value);
}

// Whole values lose their decimals (20, not 20.0); others keep the digits they need, as 0.5.
std::string TickText(double value) {
    return value == std::floor(value) ? fmt::format("{:.0f}", value) : fmt::format("{:g}", value);
}

// Collects the SVG text of one chart. The constructor opens the svg element, the drawing methods
// append to _svg in call order, and Finish closes it. The level count and scale are fixed at
// construction because X, Y and Band derive positions from them, so the data drawn later must have
// one entry per level and fit the same scale.
class Chart {
public:
    Chart(std::string cssClass, std::string label, std::size_t levels, Scale scale)
        : _levels(levels)
        , _scale(scale) {
        _svg += fmt::format(R"(<svg class="{}" width="{:.0f}" )"
                            R"(height="{:.0f}" viewBox="0 0 {:.0f} {:.0f}" role="img" )"
                            R"(aria-label="{}">)",
                            cssClass, kWidth, kHeight, kWidth, kHeight, EscapeHtml(label));
        _svg += '\n';
    }

    // Centre of the level's band, hence the half. With 10 levels a band is 87.6 wide and the first
    // centre is 64 + 43.8 = 107.8. The divisor is at least 1 so that a funnel with no levels does
    // not divide by zero.
    double X(std::size_t index) const {
        return kLeft + kPlotWidth * (static_cast<double>(index) + 0.5) /
                           static_cast<double>(std::max<std::size_t>(_levels, 1));
    }
    // SVG's y grows downwards, so the ratio is turned over: 0 maps to 252 and the top of the scale
    // to 40. The clamp pins values outside the scale to the edge of the plot.
    double Y(double value) const {
        return kTop + kPlotHeight * (1.0 - std::clamp(value / _scale.top, 0.0, 1.0));
    }
    double Band() const {
        return kPlotWidth / static_cast<double>(std::max<std::size_t>(_levels, 1));
    }

    void Axes(const std::function<std::string(double)>& tickText,
              const std::vector<std::int64_t>& levelNumbers, const std::string& yTitle) {
        // Repeated addition gathers rounding error, and a tick slightly above the top would be
        // lost; the billionth of a step lets the last grid line through.
        for (double tick = 0.0; tick <= _scale.top + _scale.step * 1e-9; tick += _scale.step) {
            _svg += fmt::format(R"(<line class="grid" x1="{}" y1="{}" x2="{}" y2="{}"/>)",
                                Number(kLeft), Number(Y(tick)), Number(kLeft + kPlotWidth),
                                Number(Y(tick)));
            _svg += fmt::format(R"(<text x="{}" y="{}" text-anchor="end">{}</text>)",
                                Number(kLeft - 8), Number(Y(tick) + 4), EscapeHtml(tickText(tick)));
            _svg += '\n';
        }
        _svg += fmt::format(R"(<line class="axis" x1="{0}" y1="{1}" x2="{2}" y2="{1}"/>)",
                            Number(kLeft), Number(kTop + kPlotHeight), Number(kLeft + kPlotWidth));
        // Rounds up, so the labels stay within kMaxLevelLabels: 30 levels give 1 and show all
        // numbers, 31 give 2 and show every second one, from the first.
        const std::size_t every = (levelNumbers.size() + kMaxLevelLabels - 1) / kMaxLevelLabels;
        for (std::size_t i = 0; i < levelNumbers.size(); ++i) {
            if (every > 1 && i % every != 0) {
                continue;
            }
            _svg += fmt::format(R"(<text x="{}" y="{}" text-anchor="middle">{}</text>)",
                                Number(X(i)), Number(kTop + kPlotHeight + 18), levelNumbers[i]);
        }
        _svg += fmt::format(R"(<text x="{}" y="{}" text-anchor="middle">level</text>)",
                            Number(kLeft + kPlotWidth / 2), Number(kHeight - 8));
        // The text contains a parenthesis followed by a quote, which would end a plain raw string,
        // hence the ~ delimiter. The rotation centre repeats the text's own x and y so that the
        // title turns in place.
        _svg += fmt::format(R"(<text x="16" y="{}" text-anchor="middle" )"
                            R"~(transform="rotate(-90 16 {})">{}</text>)~",
                            Number(kTop + kPlotHeight / 2), Number(kTop + kPlotHeight / 2),
                            EscapeHtml(yTitle));
        _svg += '\n';
    }

    void Legend(const std::vector<std::pair<std::string, std::string>>& entries) {
        double x = kLeft;
        for (const auto& [colour, text] : entries) {
            _svg += fmt::format(R"(<rect x="{}" y="12" width="12" height="12" fill="{}"/>)",
                                Number(x), colour);
            _svg +=
                fmt::format(R"(<text x="{}" y="22">{}</text>)", Number(x + 18), EscapeHtml(text));
            // Estimates the room taken from the length of the text, since no font is measured
            // here: 22 characters move the next entry 30 + 154 = 184 units to the right.
            x += 30.0 + 7.0 * static_cast<double>(text.size());
        }
        _svg += '\n';
    }

    /// A line through the levels that have a value; a level without one breaks it.
    void Line(const std::vector<std::optional<double>>& values, const char* colour,
              const char* pointClass, bool dashed, const std::vector<std::string>& titles) {
        // M starts a new stretch and L extends the current one. Values at levels 0, 1 and 3 with
        // none at 2 give M L M, leaving a gap instead of a line across the missing level.
        std::string path;
        bool drawing = false;
        for (std::size_t i = 0; i < values.size(); ++i) {
            if (!values[i]) {
                drawing = false;
                continue;
            }
            path +=
                fmt::format("{}{} {} ", drawing ? "L" : "M", Number(X(i)), Number(Y(*values[i])));
            drawing = true;
        }
        _svg += fmt::format(R"(<path d="{}" fill="none" stroke="{}" stroke-width="2.5"{}/>)", path,
                            colour, dashed ? R"( stroke-dasharray="6 4")" : "");
        _svg += '\n';
        // A null class means a line without markers, and titles is then not read.
        if (pointClass == nullptr) {
            return;
        }
        // Markers follow the path so that they lie over the line. titles is indexed like values
        // and must be at least as long; its entry becomes the marker's tooltip.
        for (std::size_t i = 0; i < values.size(); ++i) {
            if (values[i]) {
                _svg += fmt::format(R"(<circle class="{}" cx="{}" cy="{}" r="4" fill="{}">)"
                                    R"(<title>{}</title></circle>)",
                                    pointClass, Number(X(i)), Number(Y(*values[i])), colour,
                                    EscapeHtml(titles[i]));
                _svg += '\n';
            }
        }
    }

    void Append(const std::string& text) { _svg += text; }

    // Moves the text out, so this must be the last call on a chart.
    std::string Finish() { return std::move(_svg) + "</svg>\n"; }

private:
    std::size_t _levels;
    Scale _scale;
    std::string _svg;
};

std::vector<std::int64_t> LevelNumbers(const Funnel& funnel) {
    std::vector<std::int64_t> numbers;
    for (const LevelFunnel& level : funnel.levels) {
        numbers.push_back(ShownLevel(level));
    }
    return numbers;
}

// Draws one bar per level, 0.7 of a band wide, with the players who stopped there as a second
// rectangle over its upper part. The scale comes from the largest player count with a smallest
// step of 1, because players are whole.
std::string FunnelChart(const Funnel& funnel) {
    std::int64_t most = 0;
    for (const LevelFunnel& level : funnel.levels) {
        most = std::max(most, level.players);
    }
    Chart chart("funnel-chart", "Players who started each level", funnel.levels.size(),
                NiceScale(static_cast<double>(most), 1.0));
    chart.Legend(
        {{kPlayersColour, "players who started it"}, {kStoppedColour, "of whom stopped there"}});
    chart.Axes(TickText, LevelNumbers(funnel), "players");
    const double width = chart.Band() * 0.7;
    for (std::size_t i = 0; i < funnel.levels.size(); ++i) {
        const LevelFunnel& level = funnel.levels[i];
        const double players = static_cast<double>(level.players);
        // Limited to the bar's own height so that the orange part cannot reach below the base
        // line; the tooltip prints dropOff unchanged.
        const double stopped = static_cast<double>(std::min(level.dropOff, level.players));
        const double x = chart.X(i) - width / 2;
        const double base = chart.Y(0.0);
        chart.Append(fmt::format(
            R"(<rect class="bar" data-level="{}" x="{}" y="{}" width="{}" height="{}" fill="{}">)"
            R"(<title>level {}: {} players, {} stopped here</title></rect>)",
            ShownLevel(level), Number(x), Number(chart.Y(players)), Number(width),
            Number(base - chart.Y(players)), kPlayersColour, ShownLevel(level), level.players,
            level.dropOff));
        // Hangs from the top of the bar. With 50 players, 10 of them stopped, and a scale top of
        // 50, it starts at y = 40 and reaches down to Y(40) = 82.4, so its height is 42.4.
        if (stopped > 0) {
            chart.Append(fmt::format(
                R"(<rect class="stopped" x="{}" y="{}" width="{}" height="{}" fill="{}"/>)",
                Number(x), Number(chart.Y(players)), Number(width),
                Number(chart.Y(players - stopped) - chart.Y(players)), kStoppedColour));
        }
        chart.Append("\n");
    }
    return chart.Finish();
}

// Uses a fixed axis from 0 to 100 in steps of 20, so pages of different databases can be compared
// by eye. The rates are fractions and are multiplied by 100; a level without a rate stays empty
// and breaks the line.
std::string WinRateChart(const Funnel& funnel) {
    Chart chart("win-rate-chart", "Win rate at the first attempt, per level", funnel.levels.size(),
                Scale{100.0, 20.0});
    chart.Legend({{kWinRateColour, "first-attempt win rate"}});
    chart.Axes([](double tick) { return TickText(tick) + "%"; }, LevelNumbers(funnel), "win rate");
    std::vector<std::optional<double>> values;
    std::vector<std::string> titles;
    for (const LevelFunnel& level : funnel.levels) {
        std::optional<double> percent;
        if (level.firstAttemptWinRate) {
            percent = *level.firstAttemptWinRate * 100.0;
        }
        values.push_back(percent);
        titles.push_back(percent ? fmt::format("level {}: {:.1f}% won at the first attempt",
                                               ShownLevel(level), *percent)
                                 : "");
    }
    chart.Line(values, kWinRateColour, "point", false, titles);
    return chart.Finish();
}

// Plots both times on one scale, taken from the longest of either; a missing time counts as 0
// there and so does not affect it.
std::string TimeChart(const Funnel& funnel) {
    double longest = 0.0;
    for (const LevelFunnel& level : funnel.levels) {
        longest = std::max(
            {longest, level.medianLevelSeconds.value_or(0.0), level.p90LevelSeconds.value_or(0.0)});
    }
    Chart chart("time-chart", "Level time per level, median and 90th percentile",
                funnel.levels.size(), NiceScale(longest, 1.0));
    chart.Legend({{kMedianColour, "median level time"}, {kP90Colour, "90th percentile"}});
    chart.Axes(TickText, LevelNumbers(funnel), "seconds");
    std::vector<std::optional<double>> medians;
    std::vector<std::optional<double>> p90s;
    std::vector<std::string> titles;
    for (const LevelFunnel& level : funnel.levels) {
        medians.push_back(level.medianLevelSeconds);
        p90s.push_back(level.p90LevelSeconds);
        // The tooltip quotes both figures, so it is left empty unless the level has both.
        titles.push_back(level.medianLevelSeconds && level.p90LevelSeconds
                             ? fmt::format("level {}: median {:.1f} s, 90th percentile {:.1f} s",
                                           ShownLevel(level), *level.medianLevelSeconds,
                                           *level.p90LevelSeconds)
                             : "");
    }
    // The dashed 90th percentile goes first so that the median line and its markers lie on top.
    // Only the median gets markers, which keeps them at one per level.
    chart.Line(p90s, kP90Colour, nullptr, true, titles);
    chart.Line(medians, kMedianColour, "point", false, titles);
    return chart.Finish();
}

// Takes its cells from MakeFunnelTable, as the printed table does, so the two cannot show
// different figures.
std::string Table(const Funnel& funnel) {
    const FunnelTable table = MakeFunnelTable(funnel);
    std::string html = "<table>\n<thead><tr>";
    for (const std::string& label : table.labels) {
        html += "<th>" + EscapeHtml(label) + "</th>";
    }
    html += "</tr></thead>\n<tbody>\n";
    for (const auto& row : table.rows) {
        html += "<tr>";
        for (const std::string& cell : row) {
            html += "<td>" + EscapeHtml(cell) + "</td>";
        }
        html += "</tr>\n";
    }
    return html + "</tbody>\n</table>\n";
}

} // namespace

// Replaces character by character in one pass, so the & of a reference just written is not escaped
// again: a<b becomes a&lt;b. Both quote marks are covered because the result is also used inside
// attributes such as aria-label. Other bytes pass unchanged, which keeps UTF-8 intact.
std::string EscapeHtml(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            out += "&quot;";
            break;
        case '\'':
            out += "&#39;";
            break;
        default:
            out += c;
        }
    }
    return out;
}

// Appends the page from top to bottom. The policy must stay in the head before the style element,
// and its style-src entry is what lets that inline style apply.
std::string FunnelHtml(const Funnel& funnel, std::string_view source) {
    std::string html = "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n";
    // Everything the page needs is in it; forbidding every fetch keeps it that way.
    html += "<meta http-equiv=\"Content-Security-Policy\" "
            "content=\"default-src 'none'; style-src 'unsafe-inline'\">\n";
    html += "<title>Level funnel: " + EscapeHtml(source) + "</title>\n";
    html += std::string("<style>") + kStyle + "</style>\n</head>\n<body>\n";
    html += "<h1>Level funnel: " + EscapeHtml(source) + "</h1>\n";
    html += "<p class=\"totals\">" + EscapeHtml(FunnelTotals(funnel)) + "</p>\n";
    // Inserts caption and svg without escaping: the svg is markup already, and a caption must be
    // valid HTML text as written.
    const auto figure = [&](const char* caption, const std::string& svg) {
        html += std::string("<figure>\n<figcaption>") + caption + "</figcaption>\n" + svg +
                "</figure>\n";
    };
    figure("Players who started each level (orange: the players whose last level it was)",
           FunnelChart(funnel));
    figure("Win rate at the first attempt", WinRateChart(funnel));
    figure("Level time (seconds)", TimeChart(funnel));
    html += Table(funnel);
    return html + "</body>\n</html>\n";
}

} // namespace skyqueue::kit
