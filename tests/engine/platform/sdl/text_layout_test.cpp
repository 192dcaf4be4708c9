#include "engine/platform/sdl/text_layout.h"

#include <gtest/gtest.h>

namespace pulley {
namespace {

/// Every character half an em wide, ascent 0.8, descent -0.2, no gap, no kerning: at font size
/// 10 a character advances 5 units, lines are 10 apart and a baseline sits 8 below a line's top.
class EvenMetrics final : public FontMetrics {
public:
    float AscentEm() const override { return 0.8f; }
    float DescentEm() const override { return -0.2f; }
    float LineGapEm() const override { return 0.0f; }
    float AdvanceEm(char32_t) const override { return 0.5f; }
    float KerningEm(char32_t, char32_t) const override { return 0.0f; }
};

const EvenMetrics kMetrics;
const UiRect kRect{{0.0f, 0.0f}, {100.0f, 50.0f}};

std::vector<TextLayoutItem> Lay(std::string_view markup, LabelAlignment alignment,
                                UiRect rect = kRect) {
    return LayOutText(ParseRichText(markup), kMetrics, rect, 10.0f, alignment);
}

TEST(LayOutText, PlacesCharactersOnBaselinesFromTheAlignment) {
    struct Case {
        LabelAlignment alignment;
        Vector2 first; // pen of the first of "AB", which is 10 wide and 10 high (ascent+descent)
    };
    // Left 0, centre (100 - 10) / 2 = 45, right 100 - 10 = 90. Top: 50 - 8 = 42. Middle: the
    // block's top is 25 + 10 / 2 = 30, baseline 22. Bottom: block top at 10, baseline 2.
    const Case cases[] = {
        {LabelAlignment::TopLeft, {0, 42}},     {LabelAlignment::Top, {45, 42}},
        {LabelAlignment::TopRight, {90, 42}},   {LabelAlignment::Left, {0, 22}},
        {LabelAlignment::Center, {45, 22}},     {LabelAlignment::Right, {90, 22}},
        {LabelAlignment::BottomLeft, {0, 2}},   {LabelAlignment::Bottom, {45, 2}},
        {LabelAlignment::BottomRight, {90, 2}},
    };
    for (const Case& c : cases) {
        const auto items = Lay("AB", c.alignment);
        ASSERT_EQ(items.size(), 2u);
        EXPECT_EQ(items[0].codepoint, U'A');
        EXPECT_EQ(items[0].origin, c.first) << "alignment " << static_cast<int>(c.alignment);
        EXPECT_EQ(items[1].origin, c.first + Vector2(5.0f, 0.0f));
        EXPECT_EQ(items[0].size, 10.0f);
    }
}

TEST(LayOutText, BreaksBeforeAWordThatWouldCrossTheRightEdge) {
    // "aa bb" is 25 wide and fits 27; adding " cc" would make 40, so "cc" starts line two,
    // 10 below the first baseline (42).
    const auto items = Lay("aa bb cc", LabelAlignment::TopLeft, {{0, 0}, {27, 50}});
    ASSERT_EQ(items.size(), 6u);
    EXPECT_EQ(items[2].origin, Vector2(15.0f, 42.0f)) << "first b after 'aa '";
    EXPECT_EQ(items[4].origin, Vector2(0.0f, 32.0f));
    EXPECT_EQ(items[5].origin, Vector2(5.0f, 32.0f));
}

TEST(LayOutText, CentresEachLineOnItsOwnAndTheBlockAsAWhole) {
    // Two lines: "a" (5 wide) and "bbb" (15 wide). The block is 10 + 10 = 20 high, centred on
    // 25: top 35, baselines 27 and 17.
    const auto items = Lay("a\nbbb", LabelAlignment::Center);
    ASSERT_EQ(items.size(), 4u);
    EXPECT_EQ(items[0].origin, Vector2(47.5f, 27.0f));
    EXPECT_EQ(items[1].origin, Vector2(42.5f, 17.0f));
}

TEST(LayOutText, KeepsAWordWiderThanTheRectangleWholeOnItsLine) {
    const auto items = Lay("abcdef", LabelAlignment::TopLeft, {{0, 0}, {12, 50}});
    ASSERT_EQ(items.size(), 6u);
    EXPECT_EQ(items[5].origin, Vector2(25.0f, 42.0f));
}

TEST(LayOutText, GivesInlineSpritesAnEmSquareAndTheirRun) {
    // The sprite advances 1.15 em = 11.5 and is 10 wide, so it sits 0.75 in; its bottom is half
    // a descent (1 unit) below the baseline 42. The text after it is run 1, from pen 11.5.
    const auto items = Lay("<sprite=2>x", LabelAlignment::TopLeft);
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[0].kind, RichTextRunKind::Sprite);
    EXPECT_EQ(items[0].runIndex, 0u);
    EXPECT_FLOAT_EQ(items[0].origin.x, 0.75f);
    EXPECT_FLOAT_EQ(items[0].origin.y, 41.0f);
    EXPECT_EQ(items[0].size, 10.0f);
    EXPECT_EQ(items[1].kind, RichTextRunKind::Text);
    EXPECT_EQ(items[1].runIndex, 1u);
    EXPECT_FLOAT_EQ(items[1].origin.x, 11.5f);
}

TEST(LayOutText, KeepsTheRunOfEachColouredCharacter) {
    const auto items = Lay("a<color=#FF0000>b</color>c", LabelAlignment::TopLeft);
    ASSERT_EQ(items.size(), 3u);
    EXPECT_EQ(items[0].runIndex, 0u);
    EXPECT_EQ(items[1].runIndex, 1u);
    EXPECT_EQ(items[2].runIndex, 2u);
}

TEST(DecodeUtf8, ReadsEveryLengthAndReplacesMalformedBytes) {
    EXPECT_EQ(DecodeUtf8("a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80"), U"a\u00E9\u20AC\U0001F600");
    EXPECT_EQ(DecodeUtf8("\xFF"
                         "a"),
              U"\uFFFDa");
    EXPECT_EQ(DecodeUtf8("\xC0\x80"), U"\uFFFD\uFFFD") << "an overlong zero";
    EXPECT_EQ(DecodeUtf8("\xE2\x82"), U"\uFFFD\uFFFD") << "cut short";
    EXPECT_EQ(DecodeUtf8("\xED\xA0\x80"), U"\uFFFD\uFFFD\uFFFD") << "a surrogate";
}

} // namespace
} // namespace pulley
