// Rich text: the markup labels understand, turned into runs the window backend draws in order.
//
// Tags (names and attribute names in any case):
//   <color=#RRGGBB> or <color=#RRGGBBAA> ... </color>   text colour; nests; the value may be
//   quoted.
//                                                       An unclosed colour lasts to the end.
//   <sprite=N>                                          sprite N of the default sprite set
//   <sprite="Set" index=N name="Sprite" color=#RRGGBBAA>  every attribute optional, in any order;
//                                                       at least one of the value, index and name.
// Anything else that looks like a tag stays literal text: unknown tags, a </color> with nothing
// open, a colour that is not 6 or 8 hex digits, an unknown sprite attribute, a tag without its '>'.
#pragma once

#include "engine/core/types.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pulley {

enum class RichTextRunKind { Text, Sprite };

/// One run: a stretch of text in one colour, or one inline sprite.
struct RichTextRun {
    RichTextRunKind kind = RichTextRunKind::Text;
    /// Text runs: the characters, tags removed.
    std::string text;
    /// Text runs: the colour from the innermost open colour tag, or none for the label's colour.
    /// Sprite runs: the tint from the color attribute, or none for untinted.
    std::optional<Color> color;
    /// Sprite runs: the sprite set's name ("" for the default set), the sprite's index in it
    /// (default 0) and its name ("" when given by index; a name takes precedence over the index).
    std::string spriteAsset;
    int spriteIndex = 0;
    std::string spriteName;

    static RichTextRun Text(std::string text, std::optional<Color> color = std::nullopt);
    static RichTextRun Sprite(std::string asset, int index, std::string name = {},
                              std::optional<Color> color = std::nullopt);

    bool operator==(const RichTextRun&) const = default;
};

/// The runs of `markup`, in order; adjacent text of the same colour forms one run and empty text
/// runs are left out.
std::vector<RichTextRun> ParseRichText(std::string_view markup);

/// The text of the runs with every tag removed (sprites contribute nothing).
std::string PlainTextOf(const std::vector<RichTextRun>& runs);

/// "#RRGGBB" (alpha 1) or "#RRGGBBAA", hex digits in either case; nullopt for anything else.
std::optional<Color> ParseHexColor(std::string_view text);

} // namespace pulley
