/*
 * Scans markup from left to right and cuts it into text and sprite runs. At each '<'
 * ParseRichText() has ReadTag() check the syntax alone, then decides by name whether the tag means
 * anything. The small readers share an index, which they advance past what they consumed.
 * Malformed input is reported as nullopt, not as an exception, and the scanner answers it by
 * leaving the '<' in the text. PlainTextOf() works on the finished runs.
 */
#include "engine/ui/rich_text.h"

#include "engine/core/hex_digit.h"

#include <cctype>
#include <utility>

namespace pulley {

namespace {

// The quotes are remembered because they change the meaning: sprite=5 is index 5, while sprite="5"
// names a sprite set called 5.
struct TagValue {
    std::string text;
    bool quoted = false;
};

struct Tag {
    std::string name; // lower case
    bool closing = false;
    std::optional<TagValue> value;
    std::vector<std::pair<std::string, TagValue>> attributes; // names in lower case
    std::size_t end = 0;                                      // one past the '>'
};

bool IsLetter(char c) {
    // The cast is needed because std::isalpha is undefined for negative values, which a plain char
    // can hold for bytes outside ASCII. ReadName() and ParseIndex() cast for the same reason.
    return std::isalpha(static_cast<unsigned char>(c)) != 0;
}

// A line break does not count, so it cannot separate attributes.
bool IsSpace(char c) {
    return c == ' ' || c == '\t';
}

// Advances i past the letters and returns them in lower case. An empty result means no letter
// stood at i, which ReadTag() takes as malformed. A digit ends the name.
std::string ReadName(std::string_view s, std::size_t& i) {
    std::string name;
    while (i < s.size() && IsLetter(s[i])) {
        name += static_cast<char>(std::tolower(static_cast<unsigned char>(s[i])));
        ++i;
    }
    return name;
}

// Reads a quoted or bare value at i. A quoted one may be empty and may hold spaces or '>', since
// only the next quote ends it; there are no escapes. A bare one needs at least one character. When
// nullopt is returned, i has not moved.
std::optional<TagValue> ReadValue(std::string_view s, std::size_t& i) {
    TagValue value;
    if (i < s.size() && s[i] == '"') {
        const std::size_t close = s.find('"', i + 1);
        if (close == std::string_view::npos) {
            return std::nullopt;
        }
        value.text = std::string(s.substr(i + 1, close - i - 1));
        value.quoted = true;
        i = close + 1;
        return value;
    }
    const std::size_t begin = i;
    while (i < s.size() && !IsSpace(s[i]) && s[i] != '>' && s[i] != '<' && s[i] != '"') {
        ++i;
    }
    if (i == begin) {
        return std::nullopt;
    }
    value.text = std::string(s.substr(begin, i - begin));
    return value;
}

// Reads the tag that starts at s[start] == '<'; nullopt when it is not well formed.
std::optional<Tag> ReadTag(std::string_view s, std::size_t start) {
    Tag tag;
    std::size_t i = start + 1;
    if (i < s.size() && s[i] == '/') {
        tag.closing = true;
        ++i;
    }
    tag.name = ReadName(s, i);
    if (tag.name.empty()) {
        return std::nullopt;
    }
    if (!tag.closing && i < s.size() && s[i] == '=') {
        ++i;
        tag.value = ReadValue(s, i);
        if (!tag.value) {
            return std::nullopt;
        }
    }
    // Each pass either ends the tag at '>' or reads one attribute. The position before the spaces
    // is kept to tell whether there were any: after sprite="Set" an index= that follows directly
    // is rejected, because i has not moved.
    while (true) {
        const std::size_t beforeSpace = i;
        while (i < s.size() && IsSpace(s[i])) {
            ++i;
        }
        if (i >= s.size()) {
            return std::nullopt;
        }
        if (s[i] == '>') {
            tag.end = i + 1;
            return tag;
        }
        if (tag.closing || i == beforeSpace) {
            return std::nullopt; // closing tags take no attributes; attributes need a space
        }
        std::string name = ReadName(s, i);
        if (name.empty() || i >= s.size() || s[i] != '=') {
            return std::nullopt;
        }
        ++i;
        std::optional<TagValue> value = ReadValue(s, i);
        if (!value) {
            return std::nullopt;
        }
        tag.attributes.emplace_back(std::move(name), std::move(*value));
    }
}

std::optional<int> ParseIndex(std::string_view text) {
    // Nine digits give at most 999999999, below the 2147483647 of a 32-bit int, so the loop needs
    // no overflow check. Leading zeros count towards the limit.
    constexpr std::size_t kMaxDigits = 9; // stays within int
    if (text.empty() || text.size() > kMaxDigits) {
        return std::nullopt;
    }
    int value = 0;
    for (char c : text) {
        if (!std::isdigit(static_cast<unsigned char>(c))) {
            return std::nullopt;
        }
        value = value * 10 + (c - '0');
    }
    return value;
}

// Builds a sprite run from the tag's value and attributes, or gives nullopt if one of them is
// unusable. Attributes are applied in order after the value, so later ones win: sprite=3 index=5
// ends with index 5. A colour alone does not identify a sprite.
std::optional<RichTextRun> SpriteFromTag(const Tag& tag) {
    RichTextRun run = RichTextRun::Sprite({}, 0);
    bool identified = false;
    if (tag.value) {
        const std::optional<int> index =
            tag.value->quoted ? std::nullopt : ParseIndex(tag.value->text);
        if (index) {
            run.spriteIndex = *index;
        } else {
            // Also reached by bare text that is not an index, so sprite=12a selects a set called
            // 12a.
            run.spriteAsset = tag.value->text;
        }
        identified = true;
    }
    for (const auto& [name, value] : tag.attributes) {
        if (name == "index") {
            const std::optional<int> index = ParseIndex(value.text);
            if (!index) {
                return std::nullopt;
            }
            run.spriteIndex = *index;
            identified = true;
        } else if (name == "name") {
            if (value.text.empty()) {
                return std::nullopt;
            }
            run.spriteName = value.text;
            identified = true;
        } else if (name == "color") {
            run.color = ParseHexColor(value.text);
            if (!run.color) {
                return std::nullopt;
            }
        } else {
            return std::nullopt;
        }
    }
    if (!identified) {
        return std::nullopt;
    }
    return run;
}

void AppendText(std::vector<RichTextRun>& runs, std::string_view text,
                const std::optional<Color>& color) {
    if (text.empty()) {
        return;
    }
    // Joins text that a tag pair split without changing its colour. With an empty colour pair
    // between a and b, the pair adds no run, b has the same colour as a again, and the result is
    // the single run ab.
    if (!runs.empty() && runs.back().kind == RichTextRunKind::Text && runs.back().color == color) {
        runs.back().text += text;
        return;
    }
    runs.push_back(RichTextRun::Text(std::string(text), color));
}

} // namespace

RichTextRun RichTextRun::Text(std::string text, std::optional<Color> color) {
    RichTextRun run;
    run.kind = RichTextRunKind::Text;
    run.text = std::move(text);
    run.color = color;
    return run;
}

RichTextRun RichTextRun::Sprite(std::string asset, int index, std::string name,
                                std::optional<Color> color) {
    RichTextRun run;
    run.kind = RichTextRunKind::Sprite;
    run.spriteAsset = std::move(asset);
    run.spriteIndex = index;
    run.spriteName = std::move(name);
    run.color = color;
    return run;
}

std::optional<Color> ParseHexColor(std::string_view text) {
    if ((text.size() != 7 && text.size() != 9) || text[0] != '#') {
        return std::nullopt;
    }
    Color color{1.0f};
    // Seven characters give channels 0 to 2 and nine give 0 to 3, so the short form leaves alpha
    // at its initial 1. The digits 80 become 8 * 16 + 0 = 128, stored as 128 / 255, about 0.502.
    for (std::size_t channel = 0; channel * 2 + 1 < text.size(); ++channel) {
        const int high = HexDigitValue(text[1 + channel * 2]);
        const int low = HexDigitValue(text[2 + channel * 2]);
        if (high < 0 || low < 0) {
            return std::nullopt;
        }
        color[static_cast<int>(channel)] = static_cast<float>(high * 16 + low) / 255.0f;
    }
    return color;
}

std::vector<RichTextRun> ParseRichText(std::string_view markup) {
    std::vector<RichTextRun> runs;
    std::vector<Color> colors; // open colour tags, innermost last
    auto current = [&]() -> std::optional<Color> {
        return colors.empty() ? std::nullopt : std::optional<Color>(colors.back());
    };
    std::size_t i = 0;
    std::size_t textStart = 0;
    // Emits the pending text, from textStart up to the given position, in the colour open at that
    // moment. It must therefore run before the colour stack changes or a sprite is added;
    // otherwise the text would take the wrong colour or land after the sprite.
    auto flush = [&](std::size_t upTo) {
        AppendText(runs, markup.substr(textStart, upTo - textStart), current());
    };
    while (i < markup.size()) {
        if (markup[i] != '<') {
            ++i;
            continue;
        }
        const std::optional<Tag> tag = ReadTag(markup, i);
        bool accepted = false;
        if (tag && tag->name == "color") {
            if (tag->closing) {
                // With nothing open the tag is not accepted, so it stays in the pending text.
                if (!colors.empty()) {
                    flush(i);
                    colors.pop_back();
                    accepted = true;
                }
            } else if (tag->value && tag->attributes.empty()) {
                if (const std::optional<Color> color = ParseHexColor(tag->value->text)) {
                    flush(i);
                    colors.push_back(*color);
                    accepted = true;
                }
            }
        } else if (tag && tag->name == "sprite" && !tag->closing) {
            if (std::optional<RichTextRun> sprite = SpriteFromTag(*tag)) {
                flush(i);
                // The sprite keeps only the tint from its own attribute; an enclosing colour tag
                // does not reach it.
                runs.push_back(std::move(*sprite));
                accepted = true;
            }
        }
        if (accepted) {
            i = tag->end;
            textStart = i;
        } else {
            // Moves on by one character, not past the whole failed tag. In two opening brackets
            // followed by a valid colour tag's content, the first stays literal and the second
            // still opens the tag.
            ++i; // a literal '<'; what follows may still hold a tag
        }
    }
    flush(markup.size());
    return runs;
}

std::string PlainTextOf(const std::vector<RichTextRun>& runs) {
    std::string text;
    for (const RichTextRun& run : runs) {
        if (run.kind == RichTextRunKind::Text) {
            text += run.text;
        }
    }
    return text;
}

} // namespace pulley
