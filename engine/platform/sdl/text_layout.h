// Text layout: a label's rich-text runs placed in its rectangle as glyphs and inline sprites.
//
// Units are the label's local canvas units (the rectangle's), +y up. Lines break at '\n' and,
// when a word would cross the rectangle's right edge, before that word (a word wider than the
// rectangle stays whole and overflows). Lines are (ascent - descent + line gap) x font size
// apart. The alignment places each line horizontally and the block of lines vertically; the
// block's height runs from the first line's ascent to the last line's descent, so centred text
// sits in the middle. Text may overflow the rectangle; nothing is clipped. An inline sprite is a
// square one font size high, its bottom half a descent below the baseline, advancing the pen by
// kSpriteAdvanceEm.
#pragma once

#include "engine/core/types.h"
#include "engine/platform/sdl/font_metrics.h"
#include "engine/ui/label_alignment.h"
#include "engine/ui/rich_text.h"
#include "engine/ui/ui_layout.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace pulley {

struct TextLayoutItem {
    RichTextRunKind kind = RichTextRunKind::Text;
    /// Text items: the character drawn.
    char32_t codepoint = 0;
    /// The run it comes from (its colour, or the sprite it names).
    std::size_t runIndex = 0;
    /// Text items: the pen position on the baseline. Sprite items: the square's bottom-left.
    Vector2 origin{0.0f};
    /// Text items: the font size (the em). Sprite items: the square's side.
    float size = 0.0f;
};

inline constexpr float kSpriteAdvanceEm = 1.15f;

/// The items of `runs` laid out in `rect` (see the header comment); spaces and line breaks give
/// no items. `fontSize` must be > 0.
std::vector<TextLayoutItem> LayOutText(const std::vector<RichTextRun>& runs,
                                       const FontMetrics& metrics, UiRect rect, float fontSize,
                                       LabelAlignment alignment);

/// The codepoints of UTF-8 `text`; each malformed byte becomes U+FFFD.
std::u32string DecodeUtf8(std::string_view text);

} // namespace pulley
