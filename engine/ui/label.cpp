/*
 * Binds the label's authored fields, guards its font size and builds the drawable runs on demand.
 * Runs() is const but refills a mutable cache, and PlainText() reads through it, so both see the
 * same parse.
 */
#include "engine/ui/label.h"

#include "engine/core/field_codec.h"
#include "engine/ui/detail/ui_checks.h"

#include <stdexcept>

namespace pulley {

void Label::Describe(FieldTable<Label>& fields) {
    fields.Inherit<Graphic>()
        .Field("_text", &Label::_text)
        .Field("_fontSize", &Label::_fontSize)
        .Field("_alignment", &Label::_alignment)
        .Field("_richText", &Label::_richText);
}

void Label::SetFontSize(float size) {
    // Must come before the comparison: NaN <= 0 is false, so NaN would pass it.
    detail::RequireFinite(size, "Label font size");
    if (size <= 0.0f) {
        throw std::invalid_argument("Label font size must be greater than 0");
    }
    _fontSize = size;
}

const std::vector<RichTextRun>& Label::Runs() const {
    if (!_parsed || _parsedText != _text || _parsedRichText != _richText) {
        if (_richText) {
            _runs = ParseRichText(_text);
        } else {
            _runs.clear();
            // Empty literal text gives no run, just as ParseRichText() does for empty markup.
            if (!_text.empty()) {
                _runs.push_back(RichTextRun::Text(_text));
            }
        }
        _parsedText = _text;
        _parsedRichText = _richText;
        _parsed = true;
    }
    return _runs;
}

std::string Label::PlainText() const {
    return PlainTextOf(Runs());
}

} // namespace pulley
