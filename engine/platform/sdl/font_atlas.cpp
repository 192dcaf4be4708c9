/*
 * Bakes a fixed set of characters from a TrueType font into one single-channel texture of signed
 * distances and answers metric queries in ems, so callers can scale to whatever text size they
 * need. The constructor does all the baking: it measures and packs each glyph, sizes the texture,
 * copies the bitmaps in and then converts their pixel corners to uv. Find, AdvanceEm and KerningEm
 * share one fallback to '?', which keeps measured text in step with drawn text. The font bytes
 * stay in use afterwards, because kerning is still read from them.
 */
#include "engine/platform/sdl/font_atlas.h"

#include "engine/core/file_system.h"

// The one compiled copy of stb_truetype in the engine, private to this file (Dear ImGui links its
// own through libstb).
#define STB_TRUETYPE_IMPLEMENTATION
#define STBTT_STATIC
#include <stb/stb_truetype.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <stdexcept>

namespace pulley {

// info points into _ttf instead of copying it, so that string must stay unchanged for as long as
// this struct is used.
struct FontAtlas::FontData {
    stbtt_fontinfo info{};
    float emScale = 0.0f; // font units to em
};

namespace {

constexpr unsigned char kOnEdgeValue = 128;
constexpr char32_t kReplacement = U'?';

// Lists each character once, at most 209 in all: 95 from ASCII, 96 from Latin-1 and 18 symbols.
// The control codes between the two ranges are left out.
std::vector<char32_t> BakedCodepoints() {
    std::vector<char32_t> codepoints;
    for (char32_t c = 0x20; c <= 0x7E; ++c) {
        codepoints.push_back(c);
    }
    for (char32_t c = 0xA0; c <= 0xFF; ++c) {
        codepoints.push_back(c);
    }
    // Dashes, quotes, bullet, ellipsis, euro, arrows, multiplication, check and star marks.
    for (char32_t c : {0x2013, 0x2014, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2026, 0x20AC,
                       0x2190, 0x2191, 0x2192, 0x2193, 0x2605, 0x2606, 0x2713, 0x2714, 0x2715}) {
        codepoints.push_back(c);
    }
    return codepoints;
}

} // namespace

FontAtlas::FontAtlas(std::string ttf)
    : _ttf(std::move(ttf))
    , _font(std::make_unique<FontData>()) {
    const auto* data = reinterpret_cast<const unsigned char*>(_ttf.data());
    // The offset lookup reads the leading bytes of the data, so empty or very short input is
    // turned away before it.
    const int offset = _ttf.size() >= 12 ? stbtt_GetFontOffsetForIndex(data, 0) : -1;
    if (offset < 0 || stbtt_InitFont(&_font->info, data, offset) == 0) {
        throw std::invalid_argument("FontAtlas: the data is not a TrueType font");
    }
    // This scale maps one em to 1.0. In a font with 2048 units per em, an ascent of 1900 becomes
    // about 0.93 em.
    _font->emScale = stbtt_ScaleForMappingEmToPixels(&_font->info, 1.0f);
    int ascent = 0;
    int descent = 0;
    int lineGap = 0;
    stbtt_GetFontVMetrics(&_font->info, &ascent, &descent, &lineGap);
    _ascentEm = static_cast<float>(ascent) * _font->emScale;
    _descentEm = static_cast<float>(descent) * _font->emScale;
    _lineGapEm = static_cast<float>(lineGap) * _font->emScale;

    const float bakeScale = stbtt_ScaleForMappingEmToPixels(&_font->info, kBakeEmPixels);
    // Values fall from 128 on the outline to 0 at the full padding distance outside it; halfway
    // out they read 64.
    const float pixelDistanceScale = static_cast<float>(kOnEdgeValue) / kPaddingPixels;
    struct Bitmap {
        char32_t codepoint;
        int x, y, width, height;
        std::vector<std::uint8_t> values;
    };
    std::vector<Bitmap> bitmaps;
    // Shelf packing: glyphs left to right in rows as tall as their tallest glyph.
    int x = 1;
    int y = 1;
    int rowHeight = 0;
    for (const char32_t codepoint : BakedCodepoints()) {
        const int index = stbtt_FindGlyphIndex(&_font->info, static_cast<int>(codepoint));
        // Index 0 means the font lacks the character. Leaving it out of the map makes Find return
        // '?' instead.
        if (index == 0 && codepoint != U' ') {
            continue;
        }
        int advance = 0;
        int bearing = 0;
        stbtt_GetGlyphHMetrics(&_font->info, index, &advance, &bearing);
        AtlasGlyph glyph;
        glyph.advanceEm = static_cast<float>(advance) * _font->emScale;
        int width = 0;
        int height = 0;
        int xOffset = 0;
        int yOffset = 0;
        unsigned char* sdf =
            stbtt_GetGlyphSDF(&_font->info, bakeScale, index, kPaddingPixels, kOnEdgeValue,
                              pixelDistanceScale, &width, &height, &xOffset, &yOffset);
        // A glyph without an outline, such as the space, yields no bitmap. It is still stored
        // below for its advance, but hasBitmap is set only in this branch.
        if (sdf != nullptr) {
            // One empty pixel is kept between glyphs and at the edges so that linear filtering
            // does not blend in a neighbour. A 20-pixel glyph at x = 1 puts the next one at 22.
            if (x + width + 1 > kAtlasWidth) {
                x = 1;
                y += rowHeight + 1;
                rowHeight = 0;
            }
            Bitmap bitmap{codepoint, x, y, width, height, {}};
            bitmap.values.assign(sdf, sdf + static_cast<std::size_t>(width) * height);
            stbtt_FreeSDF(sdf, nullptr);
            // The SDF's offsets are from the pen, y down; the box is kept y up.
            glyph.boxMinEm =
                Vector2(static_cast<float>(xOffset), -static_cast<float>(yOffset + height)) /
                kBakeEmPixels;
            // Negating y turns the box upright: a yOffset of -30 with a height of 38 reaches from
            // 8 pixels below the baseline to 30 above it, before the division to ems.
            glyph.boxMaxEm =
                Vector2(static_cast<float>(xOffset + width), -static_cast<float>(yOffset)) /
                kBakeEmPixels;
            glyph.hasBitmap = true;
            // uv needs the final height; store pixel coordinates for now.
            glyph.uvBottomLeft = Vector2(static_cast<float>(x), static_cast<float>(y + height));
            // Bitmap rows run from the top down, so the top edge has the smaller y and the
            // bottom-left corner the larger.
            glyph.uvTopRight = Vector2(static_cast<float>(x + width), static_cast<float>(y));
            x += width + 1;
            rowHeight = std::max(rowHeight, height);
            bitmaps.push_back(std::move(bitmap));
        }
        _glyphs.emplace(codepoint, glyph);
    }
    // Adds an empty border row and rounds up to a multiple of four: y = 1 with a row height of 40
    // needs 42 rows and gets 44.
    _height = (y + rowHeight + 1 + 3) / 4 * 4;
    // Zero is the value farthest outside a glyph, so unused texels read as empty space.
    _pixels.assign(static_cast<std::size_t>(kAtlasWidth) * _height, 0);
    for (const Bitmap& bitmap : bitmaps) {
        for (int row = 0; row < bitmap.height; ++row) {
            // Bitmaps were held back until the height was known. They are copied row by row
            // because an atlas row is wider than a glyph row.
            std::memcpy(&_pixels[static_cast<std::size_t>(bitmap.y + row) * kAtlasWidth +
                                 static_cast<std::size_t>(bitmap.x)],
                        &bitmap.values[static_cast<std::size_t>(row) * bitmap.width],
                        static_cast<std::size_t>(bitmap.width));
        }
    }
    const Vector2 size(static_cast<float>(kAtlasWidth), static_cast<float>(_height));
    for (auto& [codepoint, glyph] : _glyphs) {
        if (glyph.hasBitmap) {
            glyph.uvBottomLeft /= size;
            glyph.uvTopRight /= size;
        }
    }
}

FontAtlas::~FontAtlas() = default;

std::unique_ptr<FontAtlas>
FontAtlas::LoadFirst(FileSystem& files, const std::vector<std::filesystem::path>& candidates) {
    // The first file that exists is final: if it is not a usable font, the constructor's exception
    // goes to the caller and later candidates are not tried.
    for (const auto& path : candidates) {
        if (files.Exists(path)) {
            return std::make_unique<FontAtlas>(files.ReadFile(path));
        }
    }
    // Reading the first candidate reports the missing file in the file layer's own words.
    if (candidates.empty()) {
        throw std::invalid_argument("FontAtlas::LoadFirst: no font files to try");
    }
    return std::make_unique<FontAtlas>(files.ReadFile(candidates.front()));
}

std::vector<std::filesystem::path> FontAtlas::DefaultFontFiles() {
    // The order is a preference, since LoadFirst stops at the first existing file: bold comes
    // before regular.
    return {"/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf",
            "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"};
}

const AtlasGlyph* FontAtlas::Find(char32_t codepoint) const {
    if (const auto it = _glyphs.find(codepoint); it != _glyphs.end()) {
        return &it->second;
    }
    // The result is null only when the font has no '?' either, so callers have to check it.
    const auto fallback = _glyphs.find(kReplacement);
    return fallback == _glyphs.end() ? nullptr : &fallback->second;
}

float FontAtlas::AdvanceEm(char32_t codepoint) const {
    const AtlasGlyph* glyph = Find(codepoint);
    return glyph != nullptr ? glyph->advanceEm : 0.0f;
}

float FontAtlas::KerningEm(char32_t left, char32_t right) const {
    // Glyphs that were not baked are drawn as '?', so kern as '?'.
    auto baked = [&](char32_t c) { return _glyphs.contains(c) ? c : kReplacement; };
    // Kerning comes back in font units, and emScale turns it into ems so that it can be added to
    // AdvanceEm.
    return static_cast<float>(stbtt_GetCodepointKernAdvance(
               &_font->info, static_cast<int>(baked(left)), static_cast<int>(baked(right)))) *
           _font->emScale;
}

} // namespace pulley
