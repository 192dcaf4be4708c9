#include "engine/core/nrbf_format.h"
#include "event-kit/event_file.h"
#include "event-kit/event_file_graph_reader.h"
#include "tests/event-kit/event_file_samples.h"

#include <gtest/gtest.h>

namespace Talvo::Kit::EventKit::event_file_detail {
namespace {

using testing::Bytes;
using testing::FieldsOf;
using testing::Foreign;
using testing::kForeignEvents;

TEST(EventFileGraphReader, ReadsTheWritersFiles) {
    // The writer's forms: no events, a map without entries, every kind, texts written again
    // (references to the strings written first).
    const std::vector<std::vector<Event>> lists = {
        {},
        {Event::FromFields({})},
        {Event::Builder("a", "b")
             .Put("n", std::int64_t{-2})
             .Put("on", true)
             .Put("z", nullptr)
             .Put("t", "b")
             .Build(),
         Event::FromFields({}), Event::Builder("a", "c").Put("on", false).Put("t", "a").Build()},
    };
    for (const auto& events : lists) {
        EXPECT_EQ(DecodeEventGraph(EventFile::Encode(events)), FieldsOf(events))
            << events.size() << " events";
    }
}

TEST(EventFileGraphReader, ReadsObjectsInAnyOrder) {
    // Every object before the ones that refer to it: all references but the root's go back.
    Foreign foreign;
    foreign.outOfOrder = true;
    EXPECT_EQ(DecodeEventGraph(foreign.Write()),
              std::vector<EventFields>{kForeignEvents[0].Fields()});
}

TEST(EventFileGraphReader, RefusesTextThatIsNotUtf8) {
    // A lone lead byte: repairing it would store another text than the file holds.
    Foreign foreign;
    foreign.value = [](pulley::NrbfWriter& w) { w.WriteObjectString(83, "caf\xC3"); };
    try {
        DecodeEventGraph(foreign.Write());
        FAIL() << "accepted a value that is not UTF-8";
    } catch (const pulley::NrbfFormatError& error) {
        EXPECT_NE(std::string(error.what()).find("string 83 is not UTF-8"), std::string::npos)
            << error.what();
    }
    Foreign name;
    name.libraryName = "com.talvo.kit.event-kit\xFF";
    EXPECT_THROW(DecodeEventGraph(name.Write()), pulley::NrbfFormatError)
        << "a library name that is not UTF-8";
}

TEST(EventFileGraphReader, NamesTheMapOfARepeatedKey) {
    Foreign foreign;
    foreign.value = [](pulley::NrbfWriter& w) { w.WriteMemberPrimitiveBoolean(true); };
    std::string bytes = foreign.Write();
    // The second pair's key "n" (string 82) made a reference to the first key, "event_type".
    const std::string second = Bytes().B(6).I32(82).Str("n").out;
    bytes.replace(bytes.find(second), second.size(), Bytes().B(9).I32(80).out);
    try {
        DecodeEventGraph(bytes);
        FAIL();
    } catch (const pulley::NrbfFormatError& error) {
        EXPECT_STREQ(error.what(), "event file: map 40 holds the key 'event_type' twice");
    }
}

TEST(EventFileGraphReader, LooksAtEveryMapsKeys) {
    // Ids breadth first: list 1, library 2, array 3, events 4-5, maps 6-7, comparer 8, pair
    // arrays 9-10; then pair -11, "a" 12, "1" 13, pair -14, "b" 15, "2" 16; the second map:
    // pair -17 with references to 12 and 13, pair -18 with a reference to 15 and "3" 19. Its
    // second key made to refer to 12 gives a map holding "a" twice, although its keys are the
    // very strings of the first map, which holds each once.
    std::string bytes = EventFile::Encode(
        {Event::FromFields({{"a", "1"}, {"b", "2"}}), Event::FromFields({{"a", "1"}, {"b", "3"}})});
    const std::string second = Bytes().B(1).I32(-18).I32(-11).B(9).I32(15).out;
    const std::size_t at = bytes.find(second);
    ASSERT_NE(at, std::string::npos);
    bytes.replace(at, second.size(), Bytes().B(1).I32(-18).I32(-11).B(9).I32(12).out);
    try {
        DecodeEventGraph(bytes);
        FAIL();
    } catch (const pulley::NrbfFormatError& error) {
        EXPECT_STREQ(error.what(), "event file: map 7 holds the key 'a' twice");
    }
}

TEST(EventFileGraphReader, StoresTheTextOfAStringObjectOnce) {
    const std::vector<Event> events = {Event::FromFields({{"v", "same"}, {"w", "once"}}),
                                       Event::FromFields({{"v", "same"}}),
                                       Event::FromFields({{"w", "same"}})};
    const std::vector<EventFields> read = DecodeEventGraph(EventFile::Encode(events));
    ASSERT_EQ(read, FieldsOf(events));
    // The first holder gives up its copy when the second comes.
    const std::string* same = &read[0][0].second.AsString();
    EXPECT_EQ(&read[1][0].second.AsString(), same);
    EXPECT_EQ(&read[2][0].second.AsString(), same);
    EXPECT_NE(&read[0][1].second.AsString(), same);
}

} // namespace
} // namespace Talvo::Kit::EventKit::event_file_detail
