/*
 * Checks that ReadEventStream either returns the same fields as the graph reader or returns no
 * value, which leaves the file to the graph reader. The input comes from EventFile::Encode, from a
 * Foreign with a knob or two changed, or from encoded bytes patched in place. Files the stream
 * reader declines are also given to DecodeEventGraph or EventFile::Decode, to show whether they
 * are valid or what error they raise. The last test looks at the addresses of the returned
 * strings, because repeated texts are meant to share one copy.
 */
#include "engine/core/nrbf_format.h"
#include "event-kit/event_file.h"
#include "event-kit/event_file_graph_reader.h"
#include "event-kit/event_file_stream_reader.h"
#include "tests/event-kit/event_file_samples.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>

namespace Talvo::Kit::EventKit::event_file_detail {
namespace {

using pulley::NrbfWriter;
using testing::Bytes;
using testing::FieldsOf;
using testing::Foreign;
using testing::kForeignEvents;
using testing::kLibrary;

// Texts recur within an event and across events: "b" is both the value and "t" of the first full
// event, and "a" is the type of two events and later a "t". The reader therefore meets references
// as well as new strings.
TEST(EventFileStreamReader, ReadsTheWritersFilesInOnePass) {
    // The writer's forms: no events, a map without entries, every kind, texts written again.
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
        const std::optional<std::vector<EventFields>> read =
            ReadEventStream(EventFile::Encode(events));
        // Stops the test here if there is no value, since the next line dereferences it.
        ASSERT_TRUE(read.has_value()) << events.size() << " events";
        EXPECT_EQ(*read, FieldsOf(events)) << events.size() << " events";
    }
}

// The loop compares the two readers with each other, so a mistake they share would pass it. The
// check against hand-written fields after the loop covers that for the plain file.
TEST(EventFileStreamReader, ReadsWhatTheRuntimeMayVaryAsTheGraphReaderDoes) {
    const std::pair<const char*, std::function<void(Foreign&)>> cases[] = {
        {"ids spread out, other _version, Version and HashSize", [](Foreign&) {}},
        {"_items as an ArraySingleObject", [](Foreign& f) { f.itemsAsSingleObject = true; }},
        {"a null comparer", [](Foreign& f) { f.nullComparer = true; }},
        {"the library with another version",
         [](Foreign& f) {
             f.libraryName = "com.talvo.kit.event-kit, Version=1.2.3.4, Culture=neutral, "
                             "PublicKeyToken=null";
             // The list's class name has to carry the same library name as the library record for
             // the file to be consistent.
             f.typeLibrary = f.libraryName;
         }},
        {"the library's short name",
         [](Foreign& f) {
             f.libraryName = "com.talvo.kit.event-kit";
             f.typeLibrary = f.libraryName;
         }},
        {"mscorlib in its short form", [](Foreign& f) { f.mscorlib = "mscorlib"; }},
        {"a value referring to an earlier string",
         [](Foreign& f) { f.value = [](NrbfWriter& w) { w.WriteMemberReference(81); }; }},
    };
    for (const auto& [why, change] : cases) {
        // A new Foreign for each case, so that a knob set by one does not carry over to the next.
        Foreign foreign;
        change(foreign);
        const std::string bytes = foreign.Write();
        const std::optional<std::vector<EventFields>> read = ReadEventStream(bytes);
        ASSERT_TRUE(read.has_value()) << why;
        EXPECT_EQ(*read, DecodeEventGraph(bytes)) << why;
    }
    // The plain one by hand: {"event_type": "a", "n": 7}.
    EXPECT_EQ(ReadEventStream(Foreign().Write()), FieldsOf(kForeignEvents));
}

TEST(EventFileStreamReader, HandsBackEverythingElse) {
    const auto foreign = [](const std::function<void(Foreign&)>& change) {
        Foreign f;
        change(f);
        return f.Write();
    };
    // The fields of a default Foreign with another value for "n", for the cases that replace
    // `value`.
    const auto fieldsWith = [](EventValue value) {
        return std::vector<EventFields>{{{"event_type", "a"}, {"n", std::move(value)}}};
    };
    // Files the graph reader reads, with what it reads (hand-written).
    const struct {
        std::string bytes;
        const char* why;
        std::vector<EventFields> fields;
    } valid[] = {
        {foreign([](Foreign& f) { f.outOfOrder = true; }), "objects out of breadth-first order",
         FieldsOf(kForeignEvents)},
        {foreign([](Foreign& f) {
             // C3 opens a two-byte character that the string ends without completing. The graph
             // reader turns that one byte into EF BF BD; the stream reader gives the file up.
             f.value = [](NrbfWriter& w) { w.WriteObjectString(83, "caf\xC3"); };
         }),
         "a string that is not UTF-8 (repaired to U+FFFD)", fieldsWith("caf\xEF\xBF\xBD")},
        {foreign([](Foreign& f) {
             // The id is 1073741824, while the other strings have 80 to 82. It is valid, so the
             // graph reader still has to accept it.
             f.value = [](NrbfWriter& w) { w.WriteObjectString(1 << 30, "far"); };
         }),
         "a string id far past the others", fieldsWith("far")},
        {foreign([](Foreign& f) {
             // Id 4 is free in a Foreign, so the record clashes with nothing and the events stay
             // the same.
             f.extra = [](NrbfWriter& w) { w.WriteBinaryLibrary(4, kLibrary); };
         }),
         "a second library record", FieldsOf(kForeignEvents)},
    };
    // Both halves matter: no value from the stream reader, and the right fields from the graph
    // reader, so declining a file loses no events.
    for (const auto& c : valid) {
        EXPECT_FALSE(ReadEventStream(c.bytes).has_value()) << c.why;
        EXPECT_EQ(DecodeEventGraph(c.bytes), c.fields) << c.why;
    }
    // Files the graph reader refuses: the stream reader must not take them either.
    const std::string good = EventFile::Encode({Event::Builder("a", "b").Build()});
    const std::pair<std::string, const char*> refused[] = {
        {foreign([](Foreign& f) {
             f.eventTwice = true;
             // With a size of 1 the second slot would be past the count, and the file would be
             // refused for that reason instead.
             f.size = 2;
         }),
         "one event in two slots"},
        {foreign([](Foreign& f) { f.hashSize = 0; }), "HashSize 0 for a map with entries"},
        {foreign([](Foreign& f) { f.size = 0; }), "an event past the count"},
        {foreign(
             [](Foreign& f) { f.value = [](NrbfWriter& w) { w.WriteObjectString(81, "dup"); }; }),
         "a string id used twice"},
        {good.substr(0, good.size() - 1), "no message end"},
        {good + "x", "a byte after the message end"},
    };
    // The second check proves that the file really is invalid, so the stream reader was right to
    // return nothing.
    for (const auto& [bytes, why] : refused) {
        EXPECT_FALSE(ReadEventStream(bytes).has_value()) << why;
        EXPECT_THROW(DecodeEventGraph(bytes), pulley::NrbfFormatError) << why;
    }
}

TEST(EventFileStreamReader, LooksAgainAtKeysThatAreOtherStrings) {
    // Ids breadth first: list 1, library 2, array 3, events 4-5, maps 6-7, comparer 8, pair
    // arrays 9-10; then pair -11, "a" 12, "1" 13, pair -14, "b" 15, "2" 16; the second map:
    // pair -17 with references to 12 and 13, pair -18 with a reference to 15 and "3" 19. Its
    // second key made to refer to 12 gives a map holding "a" twice, although its first key is
    // the very string the first map's check saw.
    std::string bytes = EventFile::Encode(
        {Event::FromFields({{"a", "1"}, {"b", "2"}}), Event::FromFields({{"a", "1"}, {"b", "3"}})});
    // The second pair of the second map: its own id -18, the class taken from pair -11, then its
    // key as a reference to 15, "b". The pair id makes the pattern specific to this place.
    const std::string second = Bytes().B(1).I32(-18).I32(-11).B(9).I32(15).out;
    const std::size_t at = bytes.find(second);
    // Replacing at npos would throw, so a change in the writer's numbering stops the test here
    // with a plain failure.
    ASSERT_NE(at, std::string::npos);
    // Same length as before, with 15 turned into 12, so the file differs in the key's reference
    // alone.
    bytes.replace(at, second.size(), Bytes().B(1).I32(-18).I32(-11).B(9).I32(12).out);
    EXPECT_FALSE(ReadEventStream(bytes).has_value());
    try {
        EventFile::Decode(bytes);
        FAIL();
    } catch (const pulley::NrbfFormatError& error) {
        // The message names map 7, the second one, which shows that the duplicate was found there
        // and not in map 6.
        EXPECT_STREQ(error.what(), "event file: map 7 holds the key 'a' twice");
    }
}

TEST(EventFileStreamReader, StoresATextThatValuesRepeatOnce) {
    // "same" appears twice under "v" and once under "w", so sharing has to follow the text and not
    // the field it stands in. "once" is the control that has nothing to share.
    const std::vector<Event> events = {Event::FromFields({{"v", "same"}, {"w", "once"}}),
                                       Event::FromFields({{"v", "same"}}),
                                       Event::FromFields({{"w", "same"}})};
    const std::optional<std::vector<EventFields>> read = ReadEventStream(EventFile::Encode(events));
    ASSERT_TRUE(read.has_value());
    ASSERT_EQ(*read, FieldsOf(events));
    // The first holder gives up its copy when the second comes.
    const std::string* same = &(*read)[0][0].second.AsString();
    EXPECT_EQ(&(*read)[1][0].second.AsString(), same);
    EXPECT_EQ(&(*read)[2][0].second.AsString(), same);
    EXPECT_NE(&(*read)[0][1].second.AsString(), same);
}

} // namespace
} // namespace Talvo::Kit::EventKit::event_file_detail
