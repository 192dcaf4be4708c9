/*
 * Checks the parser that turns label markup into a list of text and sprite runs, and the joining
 * of those runs back into plain text. A table gives each markup string with its expected runs and
 * plain text, and one test walks the table through both functions. Hex colours are also checked on
 * their own, because a colour that cannot be read is what makes a tag fall back to literal text.
 */
#include "engine/ui/rich_text.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace pulley {

// GoogleTest finds this printer by argument-dependent lookup, so it has to sit in the same
// namespace as RichTextRun and not in the unnamed one below. It makes a failed comparison show the
// runs in readable form.
void PrintTo(const RichTextRun& run, std::ostream* out) {
    if (run.kind == RichTextRunKind::Text) {
        *out << "Text \"" << run.text << "\"";
    } else {
        *out << "Sprite asset \"" << run.spriteAsset << "\" index " << run.spriteIndex << " name \""
             << run.spriteName << "\"";
    }
    // The colour is optional, and a run without one prints no colour, which keeps "none" distinct
    // from an explicit white.
    if (run.color) {
        *out << " colour (" << run.color->r << ", " << run.color->g << ", " << run.color->b << ", "
             << run.color->a << ")";
    }
}

namespace {

// Colours from hex by hand: each pair of digits over 255.
const Color kRed{1.0f, 0.0f, 0.0f, 1.0f};
const Color kBlue{0.0f, 0.0f, 1.0f, 1.0f};
// The checks compare colours exactly, so the parts are written as quotients of 255 rather than
// rounded decimals: hex 80 is 128 and hex 55 is 85.
const Color kHalfGreen{0.0f, 1.0f, 0.0f, 128.0f / 255.0f};
const Color kDiamondGreen{85.0f / 255.0f, 1.0f, 85.0f / 255.0f, 1.0f}; // #55FF55FF

// One markup string, the runs it must give, and the plain text made from those runs. Sprites add
// nothing to the plain text.
struct ParseCase {
    const char* markup;
    std::vector<RichTextRun> runs;
    const char* plain;
};

using Run = RichTextRun;

// Colours nest: closing the inner one brings back the outer one, and neighbouring text of equal
// colour joins into one run. A sprite inside a red stretch matches one outside it, since only its
// own color attribute tints it. A tag with any bad or unknown part is kept whole as text and
// merges with the text around it. A closing tag with nothing open is literal too, so a rejected
// opening tag leaves its closing tag visible as well.
const std::vector<ParseCase> kParseCases = {
    {"", {}, ""},
    {"plain words", {Run::Text("plain words")}, "plain words"},
    {"<color=#FF0000>red</color> then plain",
     {Run::Text("red", kRed), Run::Text(" then plain")},
     "red then plain"},
    {"<color=#00FF0080>half</color>", {Run::Text("half", kHalfGreen)}, "half"},
    {"<COLOR=#ff0000>any case</Color>", {Run::Text("any case", kRed)}, "any case"},
    {"<color=\"#FF0000\">quoted</color>", {Run::Text("quoted", kRed)}, "quoted"},
    {"a<color=#FF0000>b<color=#0000FF>c</color>d</color>e",
     {Run::Text("a"), Run::Text("b", kRed), Run::Text("c", kBlue), Run::Text("d", kRed),
      Run::Text("e")},
     "abcde"},
    {"<color=#FF0000>a</color><color=#FF0000>b</color>",
     {Run::Text("ab", kRed)},
     "ab"}, // same colour, one run
    {"<color=#FF0000>never closed", {Run::Text("never closed", kRed)}, "never closed"},
    // The currency label of a delivered lift.
    {"+7 <sprite=\"SpriteDiamond\" index=0 color=#55FF55FF>",
     {Run::Text("+7 "), Run::Sprite("SpriteDiamond", 0, "", kDiamondGreen)},
     "+7 "},
    {"<sprite=3>", {Run::Sprite("", 3)}, ""},
    {"<sprite=\"Coins\">", {Run::Sprite("Coins", 0)}, ""},
    {"<sprite=\"7\">", {Run::Sprite("7", 0)}, ""}, // quoted: a set's name, not an index
    {"<sprite name=\"Star\">", {Run::Sprite("", 0, "Star")}, ""},
    {"x<sprite index=2 color=#0000FF>y",
     {Run::Text("x"), Run::Sprite("", 2, "", kBlue), Run::Text("y")},
     "xy"},
    {"<SPRITE=\"Set\" NAME=Gem INDEX=4>", {Run::Sprite("Set", 4, "Gem")}, ""},
    {"<color=#FF0000>a<sprite=1>b</color>",
     {Run::Text("a", kRed), Run::Sprite("", 1), Run::Text("b", kRed)},
     "ab"},
    // Malformed or unknown tags stay as they were written.
    {"x</color>y", {Run::Text("x</color>y")}, "x</color>y"},
    {"<color=#FF00>short</color>",
     {Run::Text("<color=#FF00>short</color>")},
     "<color=#FF00>short</color>"},
    {"<color=#GG0000>x", {Run::Text("<color=#GG0000>x")}, "<color=#GG0000>x"},
    {"<color=#FF0000 unfinished",
     {Run::Text("<color=#FF0000 unfinished")},
     "<color=#FF0000 unfinished"},
    {"<color>x", {Run::Text("<color>x")}, "<color>x"},
    {"<b>bold</b>", {Run::Text("<b>bold</b>")}, "<b>bold</b>"},
    {"<sprite>", {Run::Text("<sprite>")}, "<sprite>"},
    {"<sprite=\"A\" size=2>", {Run::Text("<sprite=\"A\" size=2>")}, "<sprite=\"A\" size=2>"},
    {"<sprite=\"A\" index=x>", {Run::Text("<sprite=\"A\" index=x>")}, "<sprite=\"A\" index=x>"},
    {"<sprite=\"A\" color=red>",
     {Run::Text("<sprite=\"A\" color=red>")},
     "<sprite=\"A\" color=red>"},
    {"<sprite=\"unterminated>", {Run::Text("<sprite=\"unterminated>")}, "<sprite=\"unterminated>"},
    {"a < b and c > d", {Run::Text("a < b and c > d")}, "a < b and c > d"},
    // A broken tag does not hide a good one right after it.
    {"<<color=#0000FF>x</color>", {Run::Text("<"), Run::Text("x", kBlue)}, "<x"},
};

TEST(RichText, ParsesTheMarkupTable) {
    for (const ParseCase& c : kParseCases) {
        SCOPED_TRACE(c.markup);
        const std::vector<RichTextRun> runs = ParseRichText(c.markup);
        // The runs are compared first because the plain text is built from them; a wrong run is
        // then reported with its colour and sprite details.
        EXPECT_EQ(runs, c.runs);
        EXPECT_EQ(PlainTextOf(runs), c.plain);
    }
}

TEST(RichText, ReadsHexColours) {
    // Six digits leave the colour opaque and eight set the alpha last. Upper and lower case digits
    // read alike.
    EXPECT_EQ(ParseHexColor("#FF0000"), kRed);
    EXPECT_EQ(ParseHexColor("#00ff0080"), kHalfGreen);
    EXPECT_EQ(ParseHexColor("#55FF55FF"), kDiamondGreen);
    EXPECT_EQ(ParseHexColor("FF0000"), std::nullopt) << "the # is required";
    EXPECT_EQ(ParseHexColor("#F00"), std::nullopt) << "short forms are not read";
    // Seven digits fit neither accepted length, and the next string has the right length but ends
    // in letters that are not hex. Both give an empty result rather than an exception or a partly
    // read colour.
    EXPECT_EQ(ParseHexColor("#FF00000"), std::nullopt);
    EXPECT_EQ(ParseHexColor("#FF00zz"), std::nullopt);
}

} // namespace
} // namespace pulley
