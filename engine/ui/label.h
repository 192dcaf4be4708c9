// Label: a line or block of text drawn in its rectangle, with optional rich-text markup.
//
// With rich text on (the default) the text is read as markup (see rich_text.h) and drawn as its
// runs; with it off the text is one literal run. The runs are parsed again only when the text or
// the rich-text flag has changed since the last read.
#pragma once

#include "engine/core/field_table_fwd.h"
#include "engine/ui/graphic.h"
#include "engine/ui/label_alignment.h"
#include "engine/ui/rich_text.h"

#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace pulley {

class Label : public Graphic {
public:
    static void Describe(FieldTable<Label>& fields);

    /// The text as written, markup included. Default empty.
    const std::string& Text() const { return _text; }
    void SetText(std::string text) { _text = std::move(text); }

    /// Canvas units. Default 36. Throws std::invalid_argument unless finite and > 0.
    float FontSize() const { return _fontSize; }
    void SetFontSize(float size);

    /// Default TopLeft.
    LabelAlignment Alignment() const { return _alignment; }
    void SetAlignment(LabelAlignment alignment) { _alignment = alignment; }

    /// Whether markup is read. Default true.
    bool RichText() const { return _richText; }
    void SetRichText(bool richText) { _richText = richText; }

    /// What the backend draws, in order. Valid until the text or the flag changes.
    const std::vector<RichTextRun>& Runs() const;
    /// The text without its tags (sprites leave nothing), as a reader sees it.
    std::string PlainText() const;

private:
    std::string _text;
    float _fontSize = 36.0f;
    LabelAlignment _alignment = LabelAlignment::TopLeft;
    bool _richText = true;

    // Parsed runs and what they were parsed from: the content loader writes _text directly, so
    // the cache compares instead of relying on SetText.
    mutable std::vector<RichTextRun> _runs;
    mutable std::string _parsedText;
    mutable bool _parsedRichText = true;
    mutable bool _parsed = false;
};

} // namespace pulley
