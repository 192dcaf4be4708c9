/*
 * Turns rich-text runs into positioned glyphs and sprites. Atomise flattens the runs into one
 * stream of atoms, BreakLines groups them into lines, and LayOutText aligns each line and emits
 * its items. Measuring and placing both go through Walk, so a line's width agrees with where its
 * characters land. Widths stay in em until LayOutText multiplies them by the font size.
 */
#include "engine/platform/sdl/text_layout.h"

#include <algorithm>
#include <cmath>

namespace pulley {

namespace {

enum class AtomKind { Glyph, Sprite, Space, Newline };

// `run` indexes the runs given to LayOutText, so an item can be traced back to its colour or
// sprite. A sprite atom keeps codepoint 0.
struct Atom {
    AtomKind kind;
    char32_t codepoint = 0;
    std::size_t run = 0;
};

using Line = std::vector<Atom>;

/// Pen advances of `atoms` from a fresh pen, kerning between neighbouring characters; `place`
/// sees each atom with its pen position (em).
template <class Place>
float Walk(const Line& atoms, const FontMetrics& metrics, Place&& place) {
    float pen = 0.0f;
    const Atom* previous = nullptr;
    for (const Atom& atom : atoms) {
        if (atom.kind == AtomKind::Sprite) {
            place(atom, pen);
            pen += kSpriteAdvanceEm;
            // Forgetting the previous character stops kerning from being applied across a sprite.
            previous = nullptr;
            continue;
        }
        // Kerning moves the pen before the atom is placed, so the reported position already
        // includes it.
        if (previous != nullptr) {
            pen += metrics.KerningEm(previous->codepoint, atom.codepoint);
        }
        place(atom, pen);
        pen += metrics.AdvanceEm(atom.codepoint);
        previous = &atom;
    }
    return pen;
}

float WidthEm(const Line& atoms, const FontMetrics& metrics) {
    return Walk(atoms, metrics, [](const Atom&, float) {});
}

// Run boundaries leave no mark in the stream, so a word whose first half is coloured differently
// is still one word to BreakLines.
std::vector<Atom> Atomise(const std::vector<RichTextRun>& runs) {
    std::vector<Atom> atoms;
    for (std::size_t i = 0; i < runs.size(); ++i) {
        if (runs[i].kind == RichTextRunKind::Sprite) {
            atoms.push_back({AtomKind::Sprite, 0, i});
            continue;
        }
        for (const char32_t c : DecodeUtf8(runs[i].text)) {
            if (c == U'\n') {
                atoms.push_back({AtomKind::Newline, c, i});
            } else if (c == U' ' || c == U'\t') {
                // A tab is stored as a single space and gets a space's advance.
                atoms.push_back({AtomKind::Space, U' ', i});
            } else if (c != U'\r') {
                // Carriage returns are dropped, so "\r\n" gives one line break.
                atoms.push_back({AtomKind::Glyph, c, i});
            }
        }
    }
    return atoms;
}

// Greedy wrapping: each word joins the current line if the result fits, else it starts a new one.
// Spaces are held back until a word follows, so those at a wrap, before a newline or at the end of
// the text vanish and don't shift right-aligned or centred lines. Leading spaces followed by a
// word are kept.
std::vector<Line> BreakLines(const std::vector<Atom>& atoms, const FontMetrics& metrics,
                             float maxWidthEm) {
    std::vector<Line> lines(1);
    Line spaces; // spaces waiting for the next word of the line
    for (std::size_t i = 0; i < atoms.size();) {
        const Atom& atom = atoms[i];
        if (atom.kind == AtomKind::Newline) {
            // Each newline opens a line even if nothing follows it: "a\n\nb" gives three lines,
            // the middle one empty but still taking up height.
            lines.emplace_back();
            spaces.clear();
            ++i;
            continue;
        }
        if (atom.kind == AtomKind::Space) {
            spaces.push_back(atom);
            ++i;
            continue;
        }
        Line word;
        while (i < atoms.size() &&
               (atoms[i].kind == AtomKind::Glyph || atoms[i].kind == AtomKind::Sprite)) {
            word.push_back(atoms[i++]);
        }
        Line& line = lines.back();
        // The joined line is measured as a whole, because the kerning where the parts meet also
        // counts. An empty line accepts any word, which avoids a blank line before an overlong
        // one, and a maximum width of zero turns wrapping off.
        Line candidate = line;
        candidate.insert(candidate.end(), spaces.begin(), spaces.end());
        candidate.insert(candidate.end(), word.begin(), word.end());
        // A small tolerance keeps a line that fits exactly from breaking on rounding.
        if (!line.empty() && maxWidthEm > 0.0f &&
            WidthEm(candidate, metrics) > maxWidthEm + 1e-4f) {
            lines.push_back(std::move(word));
        } else {
            line = std::move(candidate);
        }
        spaces.clear();
    }
    return lines;
}

} // namespace

std::vector<TextLayoutItem> LayOutText(const std::vector<RichTextRun>& runs,
                                       const FontMetrics& metrics, UiRect rect, float fontSize,
                                       LabelAlignment alignment) {
    std::vector<TextLayoutItem> items;
    // Written as a negation so that NaN is rejected too; the size is a divisor below.
    if (!(fontSize > 0.0f)) {
        return items;
    }
    const std::vector<Line> lines =
        BreakLines(Atomise(runs), metrics, std::fabs(rect.size.x) / fontSize);

    const float ascent = metrics.AscentEm() * fontSize;
    const float descent = metrics.DescentEm() * fontSize;
    const float lineStep =
        (metrics.AscentEm() - metrics.DescentEm() + metrics.LineGapEm()) * fontSize;
    // BreakLines returns at least one line, even for empty text, so the unsigned subtraction can't
    // wrap around. Descent is treated as a signed offset, negative below the baseline, so
    // subtracting it adds height.
    const float blockHeight = static_cast<float>(lines.size() - 1) * lineStep + (ascent - descent);
    // Relies on the alignment values running row by row: 5 gives column 2 and row 1, which is
    // right and middle.
    const int column = static_cast<int>(alignment) % 3; // 0 left, 1 centre, 2 right
    const int row = static_cast<int>(alignment) / 3;    // 0 top, 1 middle, 2 bottom
    const float top = rect.min.y + rect.size.y;
    float blockTop = top;
    if (row == 1) {
        // With a rectangle from y = 0 to 100 and a block 40 high, the block's top is 50 + 20 = 70
        // and its bottom is 30.
        blockTop = rect.min.y + 0.5f * rect.size.y + 0.5f * blockHeight;
    } else if (row == 2) {
        blockTop = rect.min.y + blockHeight;
    }

    for (std::size_t l = 0; l < lines.size(); ++l) {
        const Line& line = lines[l];
        const float width = WidthEm(line, metrics) * fontSize;
        float left = rect.min.x;
        if (column == 1) {
            left = rect.min.x + 0.5f * (rect.size.x - width);
        } else if (column == 2) {
            left = rect.min.x + rect.size.x - width;
        }
        const float baseline = blockTop - ascent - static_cast<float>(l) * lineStep;
        // Spaces move the pen but match neither branch, so they leave a gap without an item.
        Walk(line, metrics, [&](const Atom& atom, float penEm) {
            const float x = left + penEm * fontSize;
            if (atom.kind == AtomKind::Glyph) {
                items.push_back(
                    {RichTextRunKind::Text, atom.codepoint, atom.run, {x, baseline}, fontSize});
            } else if (atom.kind == AtomKind::Sprite) {
                // The square is centred in its advance: at font size 20 the advance is 23, which
                // leaves 1.5 on either side.
                const float side = fontSize;
                items.push_back(
                    {RichTextRunKind::Sprite,
                     0,
                     atom.run,
                     {x + 0.5f * (kSpriteAdvanceEm * fontSize - side), baseline + 0.5f * descent},
                     side});
            }
        });
    }
    return items;
}

// The lead byte gives the sequence length and the top bits, and each continuation byte adds six
// more. E2 82 AC starts with 0x2, becomes 0x82 and ends as U+20AC.
std::u32string DecodeUtf8(std::string_view text) {
    std::u32string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        // Length stays 0 for a byte that can't start a sequence, such as a stray continuation
        // byte, and the check below then rejects it.
        int length = 0;
        char32_t value = 0;
        if (lead < 0x80) {
            length = 1;
            value = lead;
        } else if ((lead & 0xE0) == 0xC0) {
            length = 2;
            value = lead & 0x1F;
        } else if ((lead & 0xF0) == 0xE0) {
            length = 3;
            value = lead & 0x0F;
        } else if ((lead & 0xF8) == 0xF0) {
            length = 4;
            value = lead & 0x07;
        }
        bool ok = length > 0 && i + static_cast<std::size_t>(length) <= text.size();
        for (int k = 1; ok && k < length; ++k) {
            const auto next = static_cast<unsigned char>(text[i + static_cast<std::size_t>(k)]);
            ok = (next & 0xC0) == 0x80;
            value = (value << 6) | (next & 0x3F);
        }
        // Overlong forms, surrogates and values past U+10FFFF are malformed too.
        constexpr char32_t kMinimum[5] = {0, 0, 0x80, 0x800, 0x10000};
        // C0 80 decodes to 0, which is below the two-byte minimum 0x80, so it is refused and
        // yields two replacement characters, one per byte.
        ok = ok && value >= kMinimum[length] && value <= 0x10FFFF &&
             !(value >= 0xD800 && value <= 0xDFFF);
        if (ok) {
            out.push_back(value);
            i += static_cast<std::size_t>(length);
        } else {
            out.push_back(U'\uFFFD');
            // Skipping a single byte lets decoding pick up again at the next valid character
            // instead of swallowing it.
            ++i;
        }
    }
    return out;
}

} // namespace pulley
