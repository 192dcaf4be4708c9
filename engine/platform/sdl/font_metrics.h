// FontMetrics: the horizontal and vertical measures text layout needs, in fractions of the em
// (multiply by the font size for canvas units), independent of how glyphs are drawn.
#pragma once

namespace pulley {

class FontMetrics {
public:
    virtual ~FontMetrics() = default;
    /// Height above the baseline, > 0.
    virtual float AscentEm() const = 0;
    /// Depth below the baseline, < 0.
    virtual float DescentEm() const = 0;
    /// Extra space between lines, >= 0.
    virtual float LineGapEm() const = 0;
    /// The pen's advance after `codepoint` (the replacement glyph's for one the font lacks).
    virtual float AdvanceEm(char32_t codepoint) const = 0;
    /// Extra advance between two neighbouring codepoints (usually 0 or negative).
    virtual float KerningEm(char32_t left, char32_t right) const = 0;
};

} // namespace pulley
