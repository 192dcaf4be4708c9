/*
 * Checks that an event value can hold text of its own or share it through a pointer, and that the
 * two forms have the same kind and compare alike. Equality needs the same kind as well as the same
 * content, so values that C++ would convert into one another, such as 1 and true, stay different.
 */
#include "event-kit/event_value.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <variant>

namespace Talvo::Kit::EventKit {
namespace {

TEST(EventValue, ASharedTextIsAStringLikeAnOwnedOne) {
    const auto text = std::make_shared<const std::string>("caf\xC3\xA9");
    const EventValue shared(text);
    const EventValue copy = shared;
    EXPECT_EQ(shared.GetKind(), EventValue::Kind::String);
    EXPECT_FALSE(shared.IsNull());
    EXPECT_EQ(shared.AsString(), "caf\xC3\xA9");
    EXPECT_EQ(&copy.AsString(), text.get()) << "a copy shares the text";
    // Asking for the wrong kind throws; the text is not converted to a number.
    EXPECT_THROW(static_cast<void>(shared.AsInteger()), std::bad_variant_access);
    EXPECT_TRUE(EventValue(std::shared_ptr<const std::string>()).IsNull()) << "no text: null";
}

TEST(EventValue, EqualsOnlyTheSameKindAndValue) {
    // Each call allocates a new string, so two shared values have different addresses and can be
    // equal only if their bytes are compared.
    const auto shared = [](const char* text) {
        return EventValue(std::make_shared<const std::string>(text));
    };
    const struct {
        EventValue a;
        EventValue b;
        bool equal;
        const char* why;
    } cases[] = {
        {shared("x"), EventValue("x"), true, "shared and owned, the same bytes"},
        {EventValue("x"), shared("x"), true, "owned and shared, the same bytes"},
        {shared("x"), shared("x"), true, "two shared copies of the same bytes"},
        {shared("x"), EventValue("y"), false, "other bytes"},
        {EventValue(""), EventValue(), false, "an empty string is not null"},
        {EventValue(1), EventValue(true), false, "an integer is not a boolean"},
        {EventValue(0), EventValue(false), false, "nor is zero"},
        {EventValue("1"), EventValue(1), false, "a digit is not a number"},
        {EventValue(std::int64_t{-5}), EventValue(-5), true, "the same integer"},
        {EventValue(true), EventValue(false), false, "other booleans"},
        {EventValue(nullptr), EventValue(), true, "null and null"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.a == c.b, c.equal) << c.why;
        // The owned and the shared form may stand on either side, so equality has to be symmetric.
        EXPECT_EQ(c.b == c.a, c.equal) << c.why << " (the other way)";
    }
}

} // namespace
} // namespace Talvo::Kit::EventKit
