// The collector's store against real SQLite files in a scratch folder.
#include "tests/support/scratch_folder.h"
#include "tests/tools/analytics/analytics_fixture.h"
#include "tools/analytics/collector_database.h"
#include "tools/analytics/event_store.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

namespace skyqueue::analytics {
namespace {

using ::testing::HasSubstr;
namespace fixture = testing;

// Tests write through an EventStore, mostly in an inner block so that it is closed first, and then
// read the file back over a separate connection. What they check is therefore what reached the
// file, not what the store remembers.
class EventStoreFile : public ::testing::Test {
protected:
    // Must stay above file, whose initializer calls scratch.Path(); members are initialized in the
    // order they are declared.
    pulley::testing::ScratchFolder scratch;
    std::filesystem::path file = scratch.Path() / "analytics.db";

    /// One query's single integer answer.
    std::int64_t Count(const char* sql) {
        // Opens a new connection on each call, so it sees committed rows only. A query without a
        // row gives -1, which no count(*) can return.
        Database database = OpenCollectorDatabaseForReading(file);
        Statement statement = database.Prepare(sql);
        return statement.Step() ? statement.Int(0) : -1;
    }

    // A file that cannot be opened reads as empty, so callers may ask for a -wal file that is no
    // longer there.
    std::string Bytes(const std::filesystem::path& path) {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }
};

TEST_F(EventStoreFile, KeepsTheRequestAndOneRowPerEventWithItsFields) {
    {
        EventStore store(file);
        const KeptRequest kept = store.Keep(fixture::EventPost(fixture::Batch({
            fixture::AppStart("inst-1", 1000),
            fixture::StartLevel("inst-1", 2, 2000),
            fixture::EndLevel("inst-1", 2, true, 31.5, 33000),
        })));
        EXPECT_EQ(kept.status, 200);
        EXPECT_EQ(kept.newEvents, 3u);
        EXPECT_EQ(kept.repeatedEvents, 0u);
    }
    Database database = OpenCollectorDatabaseForReading(file);
    // The numbers passed to Text, Int, Real and IsNull below are positions in this column list, so
    // a column added in the middle shifts every check after it. Ordering by id gives the rows in
    // the order they were inserted, which has to match the batch.
    Statement events = database.Prepare(
        "SELECT request_id, installation_id, event_type, local_ts_millis, level_id, win, "
        "level_time, total_app_time, total_played_time, online, vendor_id, attribution_id, "
        "os_version, deliveries, value FROM events ORDER BY id");
    ASSERT_TRUE(events.Step());
    EXPECT_EQ(events.Text(2), "application_start");
    EXPECT_TRUE(events.IsNull(4)) << "application_start has no level";
    EXPECT_EQ(events.Real(7), 0.0);
    ASSERT_TRUE(events.Step());
    EXPECT_EQ(events.Text(2), "start_level");
    EXPECT_EQ(events.Int(4), 2);
    EXPECT_TRUE(events.IsNull(5)) << "a start has no result";
    ASSERT_TRUE(events.Step());
    EXPECT_EQ(events.Int(0), 1) << "the request it came in";
    EXPECT_EQ(events.Text(1), "inst-1");
    EXPECT_EQ(events.Text(2), "end_level");
    EXPECT_EQ(events.Int(3), 33000);
    EXPECT_EQ(events.Int(4), 2);
    EXPECT_EQ(events.Int(5), 1) << "win";
    EXPECT_EQ(events.Real(6), 31.5) << "level_time";
    EXPECT_EQ(events.Real(7), 100.5) << "total_app_time";
    EXPECT_EQ(events.Real(8), 90.25) << "total_played_time";
    EXPECT_EQ(events.Int(9), 1) << "online";
    EXPECT_EQ(events.Text(10), "android-vendor-id");
    EXPECT_EQ(events.Text(11), "attribution-inst-1");
    EXPECT_EQ(events.Text(12), "30");
    EXPECT_EQ(events.Int(13), 1) << "delivered once";
    EXPECT_THAT(events.Text(14), HasSubstr(R"("level_time":31.5)")) << "the payload as sent";
    // Three events went in, so a fourth row would mean one was stored twice.
    EXPECT_FALSE(events.Step());

    Statement request = database.Prepare(
        "SELECT path, method, status, error, app_id, device_type, app_version, user_agent, "
        "content_type, installation_id, body FROM requests");
    ASSERT_TRUE(request.Step());
    EXPECT_EQ(request.Text(0), "/ev");
    EXPECT_EQ(request.Text(1), "POST");
    EXPECT_EQ(request.Int(2), 200);
    EXPECT_TRUE(request.IsNull(3));
    EXPECT_EQ(request.Text(4), "com.talvo.skyqueue");
    EXPECT_EQ(request.Text(5), "android");
    EXPECT_EQ(request.Text(6), "1.0.0");
    EXPECT_EQ(request.Text(7), "com.talvo.skyqueue-android-1.0.0");
    EXPECT_EQ(request.Text(8), "application/json");
    EXPECT_TRUE(request.IsNull(9)) << "an event post names no installation in its headers";
    EXPECT_THAT(request.Text(10), HasSubstr("\"events\""));
}

// A re-sent batch must not inflate the funnel, yet the game has to get a 200 or it would go on
// sending. So the repeat is answered as usual and shows only in the deliveries column.
TEST_F(EventStoreFile, ABatchSentAgainIsStoredOnceAndCountedAsDeliveredTwice) {
    const std::string batch = fixture::Batch(
        {fixture::StartLevel("inst-1", 0, 1000), fixture::EndLevel("inst-1", 0, false, 9, 9000)});
    {
        EventStore store(file);
        EXPECT_EQ(store.Keep(fixture::EventPost(batch)).newEvents, 2u);
        const KeptRequest again = store.Keep(fixture::EventPost(batch));
        EXPECT_EQ(again.status, 200) << "the game is told it arrived";
        EXPECT_EQ(again.newEvents, 0u);
        EXPECT_EQ(again.repeatedEvents, 2u);
        // The same moment and type with another payload is another event.
        auto other = fixture::EndLevel("inst-1", 0, true, 9, 9000);
        EXPECT_EQ(store.Keep(fixture::EventPost(fixture::Batch({other}))).newEvents, 1u);
    }
    // Two rows from the batch plus the one with the other payload make 3. Only the first two
    // arrived twice, and all three posts have a request row.
    EXPECT_EQ(Count("SELECT count(*) FROM events"), 3);
    EXPECT_EQ(Count("SELECT count(*) FROM events WHERE deliveries = 2"), 2);
    EXPECT_EQ(Count("SELECT count(*) FROM requests"), 3) << "every request is kept";
}

TEST_F(EventStoreFile, AMalformedBodyIsAnswered400AndKeptAsItCame) {
    // Broken in two ways: the JSON stops in mid-object, and the byte 0xff can never occur in
    // UTF-8. Reading it back unchanged shows that the body is not re-encoded on its way into the
    // database.
    const std::string body = "{\"events\":[{\"event_type\":\"start_level\",\xff";
    {
        EventStore store(file);
        const KeptRequest kept = store.Keep(fixture::EventPost(body));
        EXPECT_EQ(kept.status, 400);
        EXPECT_THAT(kept.error, HasSubstr("not valid JSON"));
        EXPECT_EQ(kept.newEvents, 0u);
    }
    Database database = OpenCollectorDatabaseForReading(file);
    Statement request = database.Prepare("SELECT status, error, body FROM requests");
    ASSERT_TRUE(request.Step());
    EXPECT_EQ(request.Int(0), 400);
    EXPECT_THAT(request.Text(1), HasSubstr("not valid JSON"));
    EXPECT_EQ(request.Text(2), body) << "the raw bytes, invalid UTF-8 and all";
    EXPECT_EQ(Count("SELECT count(*) FROM events"), 0);
}

// The status is set before Keep, as when the collector has already decided to fail the request. If
// its events were stored now, the game's next attempt would count as a repeat of a batch it was
// told had failed.
TEST_F(EventStoreFile, ARequestTheCollectorFailsIsKeptWithoutItsEvents) {
    {
        EventStore store(file);
        CollectedRequest request = fixture::EventPost(fixture::Batch({fixture::AppStart("i", 1)}));
        request.status = 503;
        EXPECT_EQ(store.Keep(request).status, 503);
    }
    EXPECT_EQ(Count("SELECT count(*) FROM requests WHERE status = 503"), 1);
    EXPECT_EQ(Count("SELECT count(*) FROM events"), 0)
        << "the game will send them again; they count when they are taken";
}

// Both posts carry a key in a header, X-Server-App-Key in the ping and X-App-Key in the event
// post. The raw bytes of the files are searched instead of chosen columns, so a key stored in some
// other table or column would be found too.
TEST_F(EventStoreFile, KeepsThePingsSenderButNeverAnApplicationKey) {
    {
        EventStore store(file);
        store.Keep(fixture::Ping("inst-9"));
        store.Keep(fixture::EventPost(fixture::Batch({fixture::AppStart("inst-9", 1)})));
    }
    EXPECT_EQ(Count("SELECT count(*) FROM requests WHERE path = '/ping' AND "
                    "installation_id = 'inst-9' AND sdk_version = 'pulley-1.00.00'"),
              1);
    // In WAL mode, committed pages can sit in the -wal file until a checkpoint copies them over,
    // so the main file alone might not show everything written.
    for (const char* suffix : {"", "-wal"}) {
        const std::string bytes = Bytes(file.string() + suffix);
        EXPECT_EQ(bytes.find("fixture-app-key-0123456789"), std::string::npos) << suffix;
        EXPECT_EQ(bytes.find("pilot_titles"), std::string::npos) << suffix;
    }
}

// The two events differ in their timestamps (1 and 2); with equal ones the second would be taken
// for a repeat and the count would stay at 1.
TEST_F(EventStoreFile, IsInWalModeAndReopensWithWhatItHad) {
    {
        EventStore store(file);
        store.Keep(fixture::EventPost(fixture::Batch({fixture::AppStart("i", 1)})));
    }
    {
        EventStore again(file);
        again.Keep(fixture::EventPost(fixture::Batch({fixture::AppStart("i", 2)})));
    }
    EXPECT_EQ(Count("SELECT count(*) FROM events"), 2);
    Database database(file, Database::Mode::ReadOnly);
    Statement mode = database.Prepare("PRAGMA journal_mode");
    ASSERT_TRUE(mode.Step());
    EXPECT_EQ(mode.Text(0), "wal");
}

// RAISE(ABORT) undoes just the failing statement, not the transaction around it. The request row
// and the first event, written before it, disappear only if the store rolls the whole request
// back.
TEST_F(EventStoreFile, AFailedWriteStoresNothingOfTheRequest) {
    {
        EventStore store(file);
        // A second connection beside the open store. The trigger becomes part of the file's
        // schema, so it also fires for the store's own inserts.
        Database database(file, Database::Mode::ReadWrite);
        // The file refuses the second event, as a full disk would mid-request.
        database.Execute("CREATE TRIGGER refuse BEFORE INSERT ON events WHEN NEW.local_ts_millis "
                         "= 2 BEGIN SELECT RAISE(ABORT, 'disk full'); END");
        EXPECT_THROW(store.Keep(fixture::EventPost(
                         fixture::Batch({fixture::AppStart("i", 1), fixture::AppStart("i", 2)}))),
                     SqliteError);
        database.Execute("DROP TRIGGER refuse");
        // Also shows that the failure left no transaction open on the store's connection.
        EXPECT_EQ(
            store.Keep(fixture::EventPost(fixture::Batch({fixture::AppStart("i", 3)}))).newEvents,
            1u)
            << "the store goes on after a failed request";
    }
    // Both counts are 1 because only the request sent after the trigger was dropped remains.
    EXPECT_EQ(Count("SELECT count(*) FROM requests"), 1);
    EXPECT_EQ(Count("SELECT count(*) FROM events"), 1);
}

// Two kinds of wrong file: one that is not SQLite at all, and a valid SQLite database that belongs
// to something else. Neither may be changed by the attempt to open it.
TEST_F(EventStoreFile, RefusesAFileThatIsNotItsDatabaseAndLeavesItAlone) {
    const std::string garbage = "these are the notes of a tester, not a database";
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // file before the store opens it.
    std::ofstream(file, std::ios::binary) << garbage;
    try {
        EventStore store(file);
        FAIL() << "opened a text file";
    } catch (const SqliteError& error) {
        EXPECT_THAT(error.what(), HasSubstr(file.string()));
        EXPECT_THAT(error.what(), HasSubstr("not a database"));
    }
    EXPECT_EQ(Bytes(file), garbage);

    const auto other = scratch.Path() / "other.db";
    {
        Database database(other, Database::Mode::ReadWrite);
        database.Execute("CREATE TABLE notes (text TEXT); INSERT INTO notes VALUES ('keep me')");
    }
    // The braces matter: EventStore(other) as a statement would declare a new variable named other
    // instead of opening the file.
    EXPECT_THROW(EventStore{other}, SqliteError);
    Database database(other, Database::Mode::ReadOnly);
    Statement notes = database.Prepare("SELECT text FROM notes");
    ASSERT_TRUE(notes.Step());
    EXPECT_EQ(notes.Text(0), "keep me");
    // sqlite_schema has one row for each table, index, view or trigger, so 1 means notes is still
    // alone.
    Statement tables = database.Prepare("SELECT count(*) FROM sqlite_schema");
    ASSERT_TRUE(tables.Step());
    EXPECT_EQ(tables.Int(0), 1) << "no table was added to it";
}

// SQLite can create a missing file but not the folder it should lie in.
TEST_F(EventStoreFile, CannotOpenAFileInAMissingFolder) {
    EXPECT_THROW(EventStore{scratch.Path() / "missing" / "analytics.db"}, SqliteError);
}

} // namespace
} // namespace skyqueue::analytics
