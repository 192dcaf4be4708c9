// The funnel page opened in headless Chromium, as a tester would open it: the browser builds
// its charts with one mark per level of the fixture, and draws them.
#include "app/skyqueue-kit/funnel_commands.h"
#include "tests/support/headless_chromium.h"
#include "tests/support/png_image.h"
#include "tests/support/scratch_folder.h"
#include "tests/tools/analytics/analytics_fixture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <regex>
#include <sstream>

namespace skyqueue::kit {
namespace {

constexpr int kLevels = 3; // in the fixture
constexpr int kWidth = 1024;
constexpr int kHeight = 1400;

struct FunnelPage : ::testing::Test {
    pulley::testing::ScratchFolder scratch;
    std::filesystem::path page = scratch.Path() / "funnel.html";

    void SetUp() override {
        ASSERT_FALSE(pulley::testing::ChromiumProgram().empty())
            << "chromium is not installed (tools/setup-deps installs it)";
        const auto database = scratch.Path() / "analytics.db";
        analytics::testing::WriteFunnelFixture(database);
        std::ostringstream out;
        RunFunnel(pulley::DefaultFileSystem(), database, page, out);
    }

    /// The text of the first element that opens with `opening`, to its closing `</svg>`.
    static std::string Chart(const std::string& dom, const std::string& opening) {
        const auto start = dom.find(opening);
        if (start == std::string::npos) {
            return "";
        }
        return dom.substr(start, dom.find("</svg>", start) - start);
    }
    static long Count(const std::string& text, const std::string& pattern) {
        const std::regex expression(pattern);
        return std::distance(std::sregex_iterator(text.begin(), text.end(), expression),
                             std::sregex_iterator());
    }
};

TEST_F(FunnelPage, TheBrowserBuildsEveryChartWithOneMarkPerLevel) {
    const auto run = pulley::testing::DumpDom(page, scratch.Path() / "profile");
    ASSERT_EQ(run.exitCode, 0) << run.errors;
    const std::string& dom = run.output;
    ASSERT_NE(dom.find("<h1>Level funnel: analytics.db</h1>"), std::string::npos) << dom;
    const std::string funnel = Chart(dom, "<svg class=\"funnel-chart\"");
    const std::string winRate = Chart(dom, "<svg class=\"win-rate-chart\"");
    const std::string times = Chart(dom, "<svg class=\"time-chart\"");
    EXPECT_EQ(Count(funnel, "<rect class=\"bar\""), kLevels) << funnel;
    EXPECT_EQ(Count(funnel, "<rect class=\"stopped\""), 2) << "levels 2 and 3 lost players";
    EXPECT_EQ(Count(winRate, "<circle class=\"point\""), kLevels) << winRate;
    EXPECT_EQ(Count(times, "<circle class=\"point\""), kLevels) << times;
    EXPECT_EQ(Count(dom, "<td>"), kLevels * 10) << "the table: ten figures per level";
}

TEST_F(FunnelPage, DrawsTheFunnelAsOneBarPerLevel) {
    const auto shot = scratch.Path() / "funnel.png";
    const auto run =
        pulley::testing::Screenshot(page, shot, kWidth, kHeight, scratch.Path() / "profile");
    ASSERT_EQ(run.exitCode, 0) << run.errors;
    const pulley::testing::Png png = pulley::testing::LoadPng(shot);
    ASSERT_EQ(png.width, kWidth);
    ASSERT_EQ(png.height, kHeight);
    EXPECT_GT(pulley::testing::DistinctColours(png), 8u) << "text, axes and charts were drawn";

    // The funnel's colours: players blue, those who stopped orange.
    const auto isBar = [&](int x, int y) {
        const std::size_t at = (static_cast<std::size_t>(y) * png.width + x) * 3;
        const int r = png.rgb[at], g = png.rgb[at + 1], b = png.rgb[at + 2];
        const auto near = [](int value, int want) { return std::abs(value - want) <= 12; };
        return (near(r, 0x25) && near(g, 0x63) && near(b, 0xeb)) ||
               (near(r, 0xf9) && near(g, 0x73) && near(b, 0x16));
    };
    // The bars stand on the chart's base line: the lowest row in their colours (the legend's
    // swatches are above the chart) crosses each of them once.
    int base = -1;
    for (int y = png.height - 1; y >= 0 && base < 0; --y) {
        for (int x = 0; x < png.width; ++x) {
            if (isBar(x, y)) {
                base = y;
                break;
            }
        }
    }
    ASSERT_GE(base, 2) << "no bar drawn";
    int bars = 0;
    bool inside = false;
    for (int x = 0; x < png.width; ++x) {
        const bool bar = isBar(x, base - 2);
        bars += bar && !inside ? 1 : 0;
        inside = bar;
    }
    EXPECT_EQ(bars, kLevels);

    if (const char* keep = std::getenv("SKYQUEUE_SCREENSHOT_DIR")) {
        std::filesystem::copy_file(shot, std::filesystem::path(keep) / "funnel_fixture.png",
                                   std::filesystem::copy_options::overwrite_existing);
    }
}

} // namespace
} // namespace skyqueue::kit
