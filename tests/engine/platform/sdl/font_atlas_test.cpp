/*
 * Bakes a real font into a distance atlas and checks its glyph boxes, stored distances, metrics
 * and fallback character. The tests that need the font share one atlas through Font, and
 * AtlasValue reads single texels from it. Glyph boxes and advances are measured in ems, while
 * texture coordinates run from 0 to 1 with v growing downward.
 */
#include "engine/core/file_system.h"
#include "engine/platform/sdl/font_atlas.h"

#include <gtest/gtest.h>

namespace pulley {
namespace {

/// The DejaVu font the game draws with (Debian's fonts-dejavu-core, a setup dependency).
const FontAtlas& Font() {
    // Loaded on the first call and kept for the rest of the program, so the font is baked once.
    static const std::unique_ptr<FontAtlas> font =
        FontAtlas::LoadFirst(DefaultFileSystem(), FontAtlas::DefaultFontFiles());
    return *font;
}

// Truncates to the texel that contains uv. Both coordinates must be below 1: a value of 1 would
// give a column or row one past the last.
std::uint8_t AtlasValue(const FontAtlas& font, Vector2 uv) {
    const int x = static_cast<int>(uv.x * static_cast<float>(font.Width()));
    const int y = static_cast<int>(uv.y * static_cast<float>(font.Height()));
    return font.Pixels()[static_cast<std::size_t>(y) * font.Width() + x];
}

TEST(FontAtlas, BakesPrintableAsciiAndLatinOneIntoTheAtlas) {
    const FontAtlas& font = Font();
    // 95 printable ASCII characters and 96 of Latin-1 are all in DejaVu.
    EXPECT_GE(font.GlyphCount(), 95u + 96u);
    // One byte per texel, row after row without padding; AtlasValue indexes on that basis.
    EXPECT_EQ(font.Pixels().size(), static_cast<std::size_t>(font.Width()) * font.Height());
    for (const char32_t c : {U'A', U'g', U'0', U'\u00E9', U'\u20AC'}) {
        const AtlasGlyph* glyph = font.Find(c);
        ASSERT_NE(glyph, nullptr);
        EXPECT_TRUE(glyph->hasBitmap);
        EXPECT_LT(glyph->boxMinEm.x, glyph->boxMaxEm.x);
        EXPECT_LT(glyph->boxMinEm.y, glyph->boxMaxEm.y);
        EXPECT_GE(glyph->uvBottomLeft.x, 0.0f);
        EXPECT_LE(glyph->uvTopRight.x, 1.0f);
        EXPECT_GT(glyph->uvBottomLeft.y, glyph->uvTopRight.y) << "image rows run top-down";
    }
    // A space has nothing to draw but still needs an entry, since its advance moves the text
    // along.
    const AtlasGlyph* space = font.Find(U' ');
    ASSERT_NE(space, nullptr);
    EXPECT_FALSE(space->hasBitmap);
    EXPECT_GT(space->advanceEm, 0.0f);
}

TEST(FontAtlas, StoresDistancesInsideAboveTheEdgeValueAndOutsideBelowIt) {
    const FontAtlas& font = Font();
    // The middle of 'I' is its stem; the padding corner of its quad is empty space.
    const AtlasGlyph* i = font.Find(U'I');
    ASSERT_NE(i, nullptr);
    const Vector2 middle = 0.5f * (i->uvBottomLeft + i->uvTopRight);
    EXPECT_GT(AtlasValue(font, middle), 128);
    // Half a texel left and half a texel down from the top-right corner is the centre of the
    // corner texel. Adding to v goes down, into the quad.
    EXPECT_LT(AtlasValue(font, i->uvTopRight + Vector2(-0.5f / font.Width(), 0.5f / font.Height())),
              128);
}

TEST(FontAtlas, MeasuresLikeAProportionalFont) {
    const FontAtlas& font = Font();
    EXPECT_GT(font.AscentEm(), 0.5f);
    EXPECT_LT(font.DescentEm(), 0.0f);
    EXPECT_GT(font.AdvanceEm(U'W'), font.AdvanceEm(U'i'));
    EXPECT_EQ(font.AdvanceEm(U'\u4E00'), font.AdvanceEm(U'?')) << "missing characters draw '?'";
    // The same pointer shows that the fallback is the glyph of '?' itself, not another one of
    // equal width.
    EXPECT_EQ(font.Find(U'\u4E00'), font.Find(U'?'));
}

TEST(FontAtlas, RefusesDataThatIsNotAFont) {
    EXPECT_THROW(FontAtlas{std::string("not a font at all")}, std::invalid_argument);
    EXPECT_THROW(FontAtlas{std::string()}, std::invalid_argument);
}

} // namespace
} // namespace pulley
