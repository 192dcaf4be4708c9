/*
 * Fills one label with the cause of a loss and another with the delivered and needed counts. Show
 * picks the cause text and gets the counts from CountText. That method works on a copy of the
 * authored format, which ReplaceAll edits in place.
 */
#include "template/ui/lose_result_ui.h"

#include "engine/ui/label.h"

#include <string_view>

namespace Talvo::PrototypeTemplate {

namespace {

// The search resumes after the inserted value, so a value containing the token is not expanded
// again. The token must not be empty: it would match at every position and the loop would never
// end.
void ReplaceAll(std::string& text, std::string_view token, const std::string& value) {
    for (std::size_t at = text.find(token); at != std::string::npos;
         at = text.find(token, at + value.size())) {
        text.replace(at, token.size(), value);
    }
}

} // namespace

void LoseResultUI::Describe(pulley::FieldTable<LoseResultUI>& fields) {
    fields.Field("_causeText", &LoseResultUI::_causeText)
        .Field("_countText", &LoseResultUI::_countText)
        .Field("_overloadText", &LoseResultUI::_overloadText)
        .Field("_shortText", &LoseResultUI::_shortText)
        .Field("_countFormat", &LoseResultUI::_countFormat);
}

// With the format "{delivered} of {needed}", 3 and 10 give "3 of 10". A token absent from the
// format is simply skipped.
std::string LoseResultUI::CountText(int delivered, int needed) const {
    std::string text = _countFormat;
    ReplaceAll(text, "{delivered}", std::to_string(delivered));
    ReplaceAll(text, "{needed}", std::to_string(needed));
    return text;
}

void LoseResultUI::Show(Cause cause, int delivered, int needed) {
    // Either label may be absent; the other is still written.
    if (pulley::Label* label = _causeText.Get()) {
        label->SetText(cause == Cause::Overload ? _overloadText : _shortText);
    }
    if (pulley::Label* label = _countText.Get()) {
        label->SetText(CountText(delivered, needed));
    }
}

} // namespace Talvo::PrototypeTemplate
