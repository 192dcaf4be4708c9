// FontAtlas: one TrueType font baked at start-up into a signed-distance glyph atlas, so labels
// stay sharp at every size, scale and rotation.
//
// Each glyph is rendered by stb_truetype as a distance field at kBakeEmPixels pixels per em with
// kPaddingPixels of margin; 0.5 in the atlas (128 of 255) is the outline, and one unit of
// distance is (0.5 / kPaddingPixels) of the range per atlas pixel. Baked: printable ASCII,
// Latin-1 and a few typographic marks, arrows and symbols; codepoints the font lacks draw the
// font's '?'.
#pragma once

#include "engine/core/types.h"
#include "engine/platform/sdl/font_metrics.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace pulley {

class FileSystem;

struct AtlasGlyph {
    float advanceEm = 0.0f;
    /// The glyph's quad relative to the pen on the baseline, em units, +y up (padding included).
    Vector2 boxMinEm{0.0f};
    Vector2 boxMaxEm{0.0f};
    /// Atlas coordinates of the quad's bottom-left and top-right corners.
    Vector2 uvBottomLeft{0.0f};
    Vector2 uvTopRight{0.0f};
    /// False for blank glyphs (space), which only advance the pen.
    bool hasBitmap = false;
};

class FontAtlas final : public FontMetrics {
public:
    static constexpr float kBakeEmPixels = 48.0f;
    static constexpr int kPaddingPixels = 6;
    static constexpr int kAtlasWidth = 1024;

    /// Bakes the font in `ttf` (a whole .ttf file). Throws std::invalid_argument when the data is
    /// not a font stb_truetype can read.
    explicit FontAtlas(std::string ttf);
    ~FontAtlas() override;
    FontAtlas(const FontAtlas&) = delete;
    FontAtlas& operator=(const FontAtlas&) = delete;

    /// Reads and bakes the first of `candidates` that exists. Throws FileError when none can be
    /// read, std::invalid_argument when the file found is not a font.
    static std::unique_ptr<FontAtlas>
    LoadFirst(FileSystem& files, const std::vector<std::filesystem::path>& candidates);
    /// The DejaVu fonts of Debian's fonts-dejavu-core: bold, then regular.
    static std::vector<std::filesystem::path> DefaultFontFiles();

    /// The glyph drawn for `codepoint`: its own, else '?'s, else nullptr.
    const AtlasGlyph* Find(char32_t codepoint) const;
    std::size_t GlyphCount() const { return _glyphs.size(); }

    /// Single-channel distance values, row 0 first (uploaded as texture row 0, v = 0).
    const std::vector<std::uint8_t>& Pixels() const { return _pixels; }
    int Width() const { return kAtlasWidth; }
    int Height() const { return _height; }

    float AscentEm() const override { return _ascentEm; }
    float DescentEm() const override { return _descentEm; }
    float LineGapEm() const override { return _lineGapEm; }
    float AdvanceEm(char32_t codepoint) const override;
    float KerningEm(char32_t left, char32_t right) const override;

private:
    struct FontData;

    std::string _ttf;
    std::unique_ptr<FontData> _font;
    float _ascentEm = 0.8f;
    float _descentEm = -0.2f;
    float _lineGapEm = 0.0f;
    std::unordered_map<char32_t, AtlasGlyph> _glyphs;
    std::vector<std::uint8_t> _pixels;
    int _height = 0;
};

} // namespace pulley
