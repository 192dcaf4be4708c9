/*
 * Turns the bodies of event posts into rows and checks both the rows and the refusals. Accepted
 * bodies come from the shared fixture's builders and are compared field by field. Refused ones go
 * through one parameterized test, whose table pairs each body with words the BatchError message
 * must contain. A bad member inside an event's payload string only leaves a row field empty, while
 * a required event field that is missing, or a tested one of the wrong type, refuses the whole
 * body.
 */
#include "tests/tools/analytics/analytics_fixture.h"
#include "tools/analytics/event_batch.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace skyqueue::analytics {
namespace {

using ::testing::HasSubstr;

// The end_level value is itself JSON text, so its row is filled from two layers: installation and
// timestamp from the event, levelId 4 and 12.5 s from the payload. The advertising_id value is
// plain text and is kept without being an error.
TEST(ParseEventBatch, ReadsTheGamesEventsInBatchOrderWithWhatTheirPayloadsSay) {
    const auto rows = ParseEventBatch(testing::Batch({
        testing::AdvertisingId("p", 1000),
        testing::EndLevel("p", 4, false, 12.5, 2000),
    }));
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].eventType, "advertising_id");
    EXPECT_EQ(rows[0].value, "00000000-0000-0000-0000-000000000000");
    EXPECT_FALSE(rows[0].levelId) << "a value that is not a JSON object says nothing";
    EXPECT_EQ(rows[1].eventType, "end_level");
    EXPECT_EQ(rows[1].installationId, "p");
    EXPECT_EQ(rows[1].localTsMillis, 2000);
    EXPECT_EQ(rows[1].online, true);
    EXPECT_EQ(rows[1].vendorId, "android-vendor-id");
    EXPECT_EQ(rows[1].attributionId, "attribution-p");
    EXPECT_EQ(rows[1].osVersion, "30");
    EXPECT_EQ(rows[1].levelId, 4);
    // An empty optional does not equal false, so this tells a recorded loss from a missing result.
    EXPECT_EQ(rows[1].win, false);
    EXPECT_EQ(rows[1].levelTimeSeconds, 12.5);
    EXPECT_EQ(rows[1].totalAppTimeSeconds, 100.5);
    EXPECT_EQ(rows[1].totalPlayedTimeSeconds, 90.25);
}

// Nothing is converted: the text "3" does not become level 3, nor the number 1 a win.
TEST(ParseEventBatch, LeavesMissingNullOrMistypedPayloadMembersEmpty) {
    auto event =
        testing::GameEvent("p", "end_level", 5, R"({"levelId":"3","win":1,"level_time":null})");
    // Null and absent are the two ways an enrichment field can be lacking; neither refuses the
    // event.
    event["online"] = nullptr;
    event.erase("vendor_id");
    const auto rows = ParseEventBatch(testing::Batch({event}));
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_FALSE(rows[0].levelId);
    EXPECT_FALSE(rows[0].win);
    EXPECT_FALSE(rows[0].levelTimeSeconds);
    EXPECT_FALSE(rows[0].online);
    EXPECT_FALSE(rows[0].vendorId);
    EXPECT_EQ(rows[0].value, R"({"levelId":"3","win":1,"level_time":null})")
        << "the payload is kept as sent";
}

TEST(ParseEventBatch, AnEmptyBatchHasNoRows) {
    EXPECT_TRUE(ParseEventBatch(R"({"events":[]})").empty());
}

// The name ends up in the test's name, so it must be unique and made of letters, digits or
// underscores.
struct BadBody {
    const char* name;
    std::string body;
    const char* reason;
};

void PrintTo(const BadBody& body, std::ostream* out) {
    *out << body.name;
}

class ParseEventBatchRefuses : public ::testing::TestWithParam<BadBody> {};

TEST_P(ParseEventBatchRefuses, WithAReasonThatSaysWhere) {
    try {
        ParseEventBatch(GetParam().body);
        FAIL() << "accepted " << GetParam().body;
    } catch (const BatchError& error) {
        EXPECT_THAT(error.what(), HasSubstr(GetParam().reason));
    }
}

// Only the second event is altered, so a reason starting with "event 1" shows that indexes count
// from zero and that a good first event does not save the batch.
std::string WithField(const char* name, nlohmann::ordered_json value) {
    auto event = testing::StartLevel("p", 0, 1);
    if (value.is_discarded()) {
        event.erase(name);
    } else {
        event[name] = std::move(value);
    }
    return testing::Batch({testing::StartLevel("p", 0, 0), event});
}

// Null cannot mark removal, because a null field is a case of its own (NullInstallation).
const nlohmann::ordered_json kMissing = nlohmann::ordered_json::value_t::discarded;

// HugeTimestamp is 2^64 - 1, which would wrap to -1 if it were forced into a signed 64-bit
// integer.
INSTANTIATE_TEST_SUITE_P(
    Bodies, ParseEventBatchRefuses,
    ::testing::Values(
        BadBody{"Empty", "", "not valid JSON"},
        BadBody{"Truncated", R"({"events":[{"event_type":"st)", "not valid JSON"},
        BadBody{"NotUtf8", "{\"events\":[{\"event_type\":\"\xff\"}]}", "not valid JSON"},
        BadBody{"NumberOutOfRange", R"({"events":[],"x":1e99999})", "not valid JSON"},
        BadBody{"Array", "[]", "must be a JSON object"},
        BadBody{"NoEvents", R"({"batch":[]})", "no \"events\" member"},
        BadBody{"ExtraMember", R"({"events":[],"more":1})", "only member"},
        BadBody{"EventsNotArray", R"({"events":{}})", "must be an array"},
        BadBody{"EventNotObject", R"({"events":[1]})", "event 0 must be an object"},
        BadBody{"RepeatedField", R"({"events":[{"event_type":"a","event_type":"b"}]})",
                "\"event_type\" appears twice"},
        BadBody{"MissingType", WithField("event_type", kMissing),
                "event 1 \"event_type\" is missing"},
        BadBody{"NumericValue", WithField("value", 3), "event 1 \"value\" must be a string"},
        BadBody{"NullInstallation", WithField("installation_id", nullptr),
                "event 1 \"installation_id\" must be a string"},
        BadBody{"MissingTimestamp", WithField("local_ts_millis", kMissing),
                "\"local_ts_millis\" is missing"},
        BadBody{"FractionalTimestamp", WithField("local_ts_millis", 1.5),
                "\"local_ts_millis\" must be a 64-bit integer"},
        BadBody{"HugeTimestamp", WithField("local_ts_millis", 18446744073709551615ull),
                "\"local_ts_millis\" must be a 64-bit integer"},
        BadBody{"TextOnline", WithField("online", "yes"), "\"online\" must be a boolean"},
        BadBody{"NumericOsVersion", WithField("os_version", 30),
                "\"os_version\" must be a string"}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace skyqueue::analytics
