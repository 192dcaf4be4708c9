/*
 * Exercises the "events dump" and "events write" commands end to end, by calling RunKit with an
 * argument list and an in-memory file system. The tests compare exit codes, the two output streams
 * and the stored bytes. Between them they cover exact output, a round trip, rejected bodies, the
 * batch limit, damaged or missing files, refused writes and usage errors.
 */
#include "app/skyqueue-kit/kit.h"
#include "engine/core/memory_file_system.h"
#include "engine/core/nrbf_writer.h"
#include "event-kit/event_file.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace skyqueue::kit {
namespace {

using Talvo::Kit::EventKit::Event;
using Talvo::Kit::EventKit::EventFile;

const std::string kFile = "/data/event-storage-path-4.dat";
const std::string kBody = "/data/body.json";

// GoogleTest builds a new fixture for each test, so files never carry over between tests. Within
// one test they do, while code, out and err hold the latest run only.
struct EventsKitTest : ::testing::Test {
    pulley::MemoryFileSystem files;
    int code = 0;
    std::string out;
    std::string err;

    EventsKitTest() {
        files.CreateDirectories("/data");
        // Makes the new directory itself durable, so the simulated crash later tests the command's
        // own write and not this setup.
        files.SyncDirectory("/");
    }
    void Kit(std::vector<std::string> args) {
        // RunKit takes a main-style argument list, where the first entry is the program name.
        args.insert(args.begin(), "skyqueue-kit");
        std::vector<const char*> argv;
        for (const auto& arg : args) {
            // These pointers borrow from args, which must not change again before RunKit returns.
            argv.push_back(arg.c_str());
        }
        std::ostringstream o;
        std::ostringstream e;
        code = RunKit(static_cast<int>(argv.size()), argv.data(), o, e, files);
        out = o.str();
        err = e.str();
    }
    void Put(const std::string& path, const std::string& bytes) {
        auto stream = files.OpenForWrite(path);
        stream->Write(bytes);
        stream->Close();
    }
};

TEST_F(EventsKitTest, DumpPrintsTheBodyTheGameWouldPost) {
    const std::vector<Event> events = {
        Event::Builder("end_level", R"({"win":true})").Put("online", false).Put("n", 7).Build(),
        Event::Builder("advertising_id", "caf\xC3\xA9").Put("x", nullptr).Build()};
    Put(kFile, EventFile::Encode(events));
    Kit({"events", "dump", kFile});
    EXPECT_EQ(code, 0) << err;
    EXPECT_EQ(out, Event::ToJson(events) + "\n");
    // The text is spelled out as well, because the check above would still pass if ToJson and the
    // command changed in the same way. It pins field order, escaped quotes, unescaped UTF-8 and a
    // written null.
    EXPECT_EQ(out, "{\"events\":[{\"event_type\":\"end_level\",\"value\":\"{\\\"win\\\":true}\","
                   "\"online\":false,\"n\":7},{\"event_type\":\"advertising_id\",\"value\":"
                   "\"caf\xC3\xA9\",\"x\":null}]}\n");
}

TEST_F(EventsKitTest, WriteThenDumpGivesTheSameBody) {
    const std::string body =
        R"({"events":[{"event_type":"a","value":"{\"k\":1}","n":-9223372036854775808,)"
        R"("on":true,"none":null},{"z":"\u2028\u0001"}]})";
    Put(kBody, body);
    Kit({"events", "write", "--from", kBody, kFile});
    ASSERT_EQ(code, 0) << err;
    const std::vector<Event> stored = EventFile::Decode(files.ReadFile(kFile));
    ASSERT_EQ(stored.size(), 2u);
    // Looks at the stored value directly, since a number kept as text could also survive the round
    // trip.
    EXPECT_EQ(stored[0].Find("n")->AsInteger(), INT64_MIN);
    Kit({"events", "dump", kFile});
    EXPECT_EQ(out, body + "\n");
    // The crash discards what was not synced, so the file is found afterwards only if the command
    // made it durable.
    files.SimulateCrash();
    EXPECT_TRUE(files.DurableContent(kFile).has_value()) << "written durably";
}

// Each body breaks one rule, and the reason must name it. 18446744073709551615 is 2^64 - 1, above
// the signed maximum 9223372036854775807.
TEST_F(EventsKitTest, BadInputIsOneClearLine) {
    const struct {
        std::string body;
        std::string reason;
    } cases[] = {
        {"{\"events\":[{\"a\":1.5}]}", "the number 1.5 is not an integer"},
        {"{\"events\":[{\"a\":[1]}]}", "a field holds an array"},
        {"{\"events\":[{\"a\":{}}]}", "a field holds an object"},
        {"{\"events\":[{\"a\":1,\"a\":2}]}", "event 0 has the field \"a\" twice"},
        {"{\"events\":[1]}", "an event must be an object"},
        {"{\"events\":{}}", "\"events\" must be an array"},
        {"{\"other\":[]}", "the body's only member is \"events\""},
        {"{}", "the body has no \"events\" member"},
        {"[]", "the body must be an object"},
        {"{\"events\":[{\"a\":18446744073709551615}]}", "does not fit in 64 bits"},
        {"{\"events\":[", "not valid JSON at byte"},
        {"{\"events\":[]} x", "not valid JSON at byte"},
    };
    for (const auto& c : cases) {
        Put(kBody, c.body);
        Kit({"events", "write", "--from", kBody, kFile});
        EXPECT_EQ(code, 1) << c.body;
        EXPECT_THAT(err, ::testing::StartsWith("skyqueue-kit: bad batch body /data/body.json: "))
            << c.body;
        EXPECT_THAT(err, ::testing::HasSubstr(c.reason)) << c.body;
        EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << "one line: " << err;
        // No case may leave an event file, so the body has to be rejected before the target is
        // created.
        EXPECT_FALSE(files.Exists(kFile)) << c.body;
    }
}

TEST_F(EventsKitTest, RefusesMoreThanThreeHundredEvents) {
    std::string body = "{\"events\":[";
    // One more than the limit of 300. The events are empty objects, so their fields give no other
    // cause for refusal.
    for (int i = 0; i < 301; ++i) {
        body += (i ? ",{}" : "{}");
    }
    Put(kBody, body + "]}");
    Kit({"events", "write", "--from", kBody, kFile});
    EXPECT_EQ(code, 1);
    EXPECT_THAT(err, ::testing::HasSubstr("at most 300 events"));
}

TEST_F(EventsKitTest, DumpReportsMissingAndDamagedFilesAndLeavesThem) {
    Kit({"events", "dump", kFile});
    EXPECT_EQ(code, 1);
    EXPECT_EQ(err, "skyqueue-kit: no event file at " + kFile + "\n");
    // A well-formed NRBF stream whose root is a string, so the failure comes from what it holds
    // and not from broken encoding.
    Put(kFile, pulley::EncodeNrbfStringRoot("x"));
    Kit({"events", "dump", kFile});
    EXPECT_EQ(code, 1);
    EXPECT_THAT(err, ::testing::StartsWith("skyqueue-kit: damaged event file " + kFile + ": "));
    // A dump that fails must leave the damaged bytes exactly as they were.
    EXPECT_EQ(files.ReadFile(kFile), pulley::EncodeNrbfStringRoot("x"));
    Kit({"events", "write", "--from", "/data/none.json", kFile});
    EXPECT_EQ(err, "skyqueue-kit: no batch body at /data/none.json\n");
}

TEST_F(EventsKitTest, AnUnwritableFileIsAnError) {
    // An empty batch is a valid body, which leaves the read-only directory as the cause of the
    // failure.
    Put(kBody, R"({"events":[]})");
    files.SetReadOnly("/data", true);
    Kit({"events", "write", "--from", kBody, kFile});
    EXPECT_EQ(code, 1);
    EXPECT_THAT(err, ::testing::HasSubstr("Permission denied"));
}

// Exit code 2 marks a wrong command line, while 1 marks a well-formed command that failed on its
// data or files.
TEST_F(EventsKitTest, UsageErrorsExitWithTwo) {
    Kit({"events", "write", kFile});
    EXPECT_EQ(code, 2) << "--from is required";
    Kit({"events"});
    EXPECT_EQ(code, 2);
}

} // namespace
} // namespace skyqueue::kit
