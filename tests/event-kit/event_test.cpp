/*
 * Pins down, byte for byte, the JSON that a batch of events is written as, and the rules applied
 * to names and values on the way in. A builder starts with the type and value, takes further
 * fields through Put, and Build freezes them into an Event; ToJson then wraps a list of events in
 * one object. The expected texts are literal, so a change of field order, spacing or escaping
 * fails here. Several refusal tests also look at the field count afterwards, since a refused Put
 * must leave the builder as it was.
 */
#include "base-kit/Utils/precondition.h"
#include "event-kit/event.h"

#include <gtest/gtest.h>

#include <string>

namespace Talvo::Kit::EventKit {
namespace {

using Kit::BaseKit::Utils::NullArgumentError;

TEST(Event, IsBuiltFieldByFieldAndWrittenAsOneBatchBody) {
    // The event sender's way: type and value first, then its fields, frozen by Build.
    const Event event = Event::Builder("end_level", R"({"levelId":3,"win":true})")
                            .Put("local_ts_millis", std::int64_t{1700000000123})
                            .Put("online", false)
                            .Put("attribution_id", nullptr)
                            .Build();
    // The type and value count as fields, so two from the constructor and three puts give five.
    // ASSERT ends the test on a mismatch because the next lines index into the list.
    ASSERT_EQ(event.Fields().size(), 5u);
    EXPECT_EQ(event.Fields()[0].first, "event_type");
    EXPECT_EQ(event.Fields()[1].first, "value");
    EXPECT_EQ(*event.Find("online"), EventValue(false));
    // An absent name gives a null pointer, which is not the same as a field that is present and
    // holds null, such as attribution_id above.
    EXPECT_EQ(event.Find("missing"), nullptr);
    // Written by hand: the value is a JSON text, so its quotes are escaped.
    EXPECT_EQ(Event::ToJson({event}),
              R"({"events":[{"event_type":"end_level","value":"{\"levelId\":3,\"win\":true}",)"
              R"("local_ts_millis":1700000000123,"online":false,"attribution_id":null}]})");
}

TEST(Event, WritesTheEscapesOfTheWireFormatAndNothingElse) {
    // The json member includes the surrounding quotes. Escaping goes by code point and not by
    // byte: C2 85 is the UTF-8 form of U+0085 and comes out as one escape.
    const struct {
        std::string text;
        std::string json;
        const char* why;
    } cases[] = {
        {"a\"b\\c\nd", R"("a\"b\\c\nd")", "quote, backslash, line feed"},
        {"\b\t\f\r", R"("\b\t\f\r")", "the short escapes"},
        {std::string("\x01\x1f", 2), R"("\u0001\u001f")", "other controls: \\u, lower-case hex"},
        {"\xC2\x85\xE2\x80\xA8\xE2\x80\xA9", R"("\u0085\u2028\u2029")", "NEL, LS and PS"},
        {"it's a/b", R"("it's a/b")", "apostrophe and slash unchanged"},
        {"caf\xC3\xA9 \xF0\x9F\x9A\x80", "\"caf\xC3\xA9 \xF0\x9F\x9A\x80\"",
         "accents and emoji unescaped in UTF-8"},
    };
    for (const auto& c : cases) {
        const Event event = Event::Builder("t", c.text).Build();
        EXPECT_EQ(Event::ToJson({event}),
                  R"({"events":[{"event_type":"t","value":)" + c.json + "}]}")
            << c.why;
    }
}

TEST(Event, WritesIntegersInPlainDecimal) {
    // Both ends of the 64-bit range must come out digit for digit; a detour through a double would
    // round the maximum up to 9223372036854775808.
    const Event event = Event::Builder("t", "")
                            .Put("min", std::int64_t{INT64_MIN})
                            .Put("max", std::int64_t{INT64_MAX})
                            .Put("zero", 0)
                            .Build();
    EXPECT_EQ(Event::ToJson({event}),
              R"({"events":[{"event_type":"t","value":"","min":-9223372036854775808,)"
              R"("max":9223372036854775807,"zero":0}]})");
}

TEST(Event, AnEmptyBatchHasAnEmptyArray) {
    EXPECT_EQ(Event::ToJson({}), R"({"events":[]})");
}

TEST(Event, KeepsTheBatchOrder) {
    const Event a = Event::Builder("a", "1").Build();
    const Event b = Event::Builder("b", "2").Build();
    // Passing b before a means that neither the order of construction nor the order of names could
    // give the expected text by accident.
    EXPECT_EQ(Event::ToJson({b, a}),
              R"({"events":[{"event_type":"b","value":"2"},{"event_type":"a","value":"1"}]})");
}

TEST(EventBuilder, RefusesNullsWithShouldNotBeNull) {
    // Demands the exact exception type and message. ADD_FAILURE records an action that returns
    // normally without ending the test, so the remaining cases still run.
    const auto expectNull = [](auto action, const char* why) {
        try {
            action();
            ADD_FAILURE() << why;
        } catch (const NullArgumentError& error) {
            EXPECT_STREQ(error.what(), "Should not be null") << why;
        }
    };
    expectNull([] { Event::Builder(std::nullopt, "v"); }, "null type");
    expectNull([] { Event::Builder("t", std::nullopt); }, "null value");
    Event::Builder builder("t", "v");
    expectNull([&] { builder.Put(std::nullopt, 1); }, "null field name");
    EXPECT_EQ(builder.Fields().size(), 2u) << "nothing was put";
}

TEST(EventBuilder, RefusesANameAlreadyPut) {
    Event::Builder builder("t", "v");
    builder.Put("online", true);
    try {
        builder.Put("online", false);
        FAIL();
    } catch (const std::invalid_argument& error) {
        EXPECT_STREQ(error.what(), "Key already put: online");
    }
    // The constructor has already used this name, so it is as taken as one added through Put.
    EXPECT_THROW(builder.Put("value", "again"), std::invalid_argument);
    ASSERT_EQ(builder.Fields().size(), 3u);
    EXPECT_EQ(builder.Fields()[2].second, EventValue(true)) << "the first value is kept";
}

TEST(EventBuilder, ANullStringValueIsWrittenAsNull) {
    // An empty optional is refused as a field name or as the constructor's value, but here it is a
    // legal field value: the field is kept and holds null.
    const Event event = Event::Builder("t", "v").Put("x", std::optional<std::string>()).Build();
    EXPECT_TRUE(event.Find("x")->IsNull());
    EXPECT_EQ(Event::ToJson({event}), R"({"events":[{"event_type":"t","value":"v","x":null}]})");
}

TEST(EventBuilder, EveryBuildIsASnapshot) {
    Event::Builder builder("t", "v");
    const Event first = builder.Build();
    // The builder stays usable after Build. This Put must not reach the event already handed out,
    // so first keeps two fields and second has three.
    builder.Put("later", 1);
    const Event second = builder.Build();
    EXPECT_EQ(first.Fields().size(), 2u);
    EXPECT_EQ(first.Find("later"), nullptr);
    EXPECT_EQ(second.Fields().size(), 3u);
}

TEST(EventBuilder, RefusesTextThatIsNotUtf8) {
    // FF cannot occur in UTF-8 at all. The two texts below are cut short instead: C3 lacks its one
    // continuation byte, and E2 82 lacks its third byte.
    EXPECT_THROW(Event::Builder("t", "\xFF"), std::invalid_argument);
    Event::Builder builder("t", "v");
    EXPECT_THROW(builder.Put("bad\xC3", 1), std::invalid_argument);
    EXPECT_THROW(builder.Put("x", "\xE2\x82"), std::invalid_argument);
    EXPECT_EQ(builder.Fields().size(), 2u);
}

// FromFields adds no type or value of its own, as the expected JSON shows, yet it keeps the
// builder's rule that a name occurs once.
TEST(Event, FromFieldsRefusesRepeatedNames) {
    EXPECT_THROW(Event::FromFields({{"a", 1}, {"a", 2}}), std::invalid_argument);
    const Event event = Event::FromFields({{"a", 1}, {"b", "x"}});
    EXPECT_EQ(Event::ToJson({event}), R"({"events":[{"a":1,"b":"x"}]})");
}

} // namespace
} // namespace Talvo::Kit::EventKit
