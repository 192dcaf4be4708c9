#include "engine/core/nrbf_format.h"
#include "engine/core/nrbf_writer.h"
#include "event-kit/event_file.h"
#include "tests/event-kit/event_file_samples.h"
#include "tests/support/allocation_counter.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace Talvo::Kit::EventKit {
namespace {

using pulley::NrbfFormatError;
using pulley::NrbfMemberType;
using pulley::NrbfPrimitiveType;
using pulley::NrbfTypeMismatchError;
using pulley::NrbfWriter;

using testing::Bytes;
using testing::ComparerName;
using testing::DictionaryName;
using testing::Foreign;
using testing::kForeignEvents;
using testing::kLibrary;
using testing::kMscorlib;
using testing::ListName;
using testing::PairName;

// The same bytes are used in both directions, so this fails if the writer drifts from the format
// even when the reader drifts with it, which a round trip would not notice.
TEST(EventFile, WritesTheGraphOfTheRuntimeByteForByte) {
    // One event {"event_type": "a", "value": "b"}: ids breadth first (list 1, library 2, array 3,
    // event 4, map 5, comparer 6, pairs 7), then inline objects as written (pair -8, "event_type"
    // 9, "a" 10, pair -11, "value" 12, "b" 13).
    Bytes expected;
    // The header names object 1, the list, as the root, then the header id -1 and version 1.0.
    expected.B(0).I32(1).I32(-1).I32(1).I32(0);
    expected.B(12).I32(2).Str(kLibrary);
    // The list is a system class, so its record carries no library id, unlike the event class
    // further down, which ends its description with library 2.
    expected.B(4).I32(1).Str(ListName()).I32(3).Str("_items").Str("_size").Str("_version");
    // The three type bytes come first, then the details they call for in the same order: class
    // name and library for _items, and a primitive type for each of the two integers.
    expected.B(4).B(0).B(0).Str("Talvo.Kit.EventKit.Event[]").I32(2).B(8).B(8);
    // The member values: a reference to array 3, _size 1 and _version 1.
    expected.B(9).I32(3).I32(1).I32(1);
    // The array has 4 slots for one event, as Capacity(1) gives; hence the run of 3 nulls after
    // the event.
    expected.B(7).I32(3).B(0).I32(1).I32(4).B(4).Str("Talvo.Kit.EventKit.Event").I32(2);
    expected.B(9).I32(4).B(13).B(3); // the event, then a run of 3 nulls
    expected.B(5).I32(4).Str("Talvo.Kit.EventKit.Event").I32(1).Str("_fields").B(3);
    expected.Str(DictionaryName()).I32(2).B(9).I32(5);
    expected.B(4).I32(5).Str(DictionaryName()).I32(4).Str("Version").Str("Comparer");
    expected.Str("HashSize").Str("KeyValuePairs").B(0).B(3).B(0).B(3);
    expected.B(8).Str(ComparerName()).B(8).Str(PairName() + "[]");
    // HashSize is 3 for two entries, as HashSize(2) gives. The comparer and the pairs are
    // references to objects that follow.
    expected.I32(2).B(9).I32(6).I32(3).B(9).I32(7);
    // The comparer has no members, so its record ends after a member count of 0.
    expected.B(4).I32(6).Str(ComparerName()).I32(0);
    expected.B(7).I32(7).B(0).I32(1).I32(2).B(3).Str(PairName());
    // Inline pairs have negative ids, yet they draw on the same count as the strings: pair -8 is
    // followed by string 9.
    expected.B(4).I32(-8).Str(PairName()).I32(2).Str("key").Str("value").B(1).B(2);
    expected.B(6).I32(9).Str("event_type").B(6).I32(10).Str("a");
    // The second pair repeats neither the class name nor its members; it points to pair -8 for
    // them.
    expected.B(1).I32(-11).I32(-8);
    expected.B(6).I32(12).Str("value").B(6).I32(13).Str("b");
    expected.B(11);

    const Event event = Event::Builder("a", "b").Build();
    EXPECT_EQ(EventFile::Encode({event}), expected.out);
    EXPECT_EQ(EventFile::Decode(expected.out), std::vector<Event>{event});
}

TEST(EventFile, WritesValueKindsAndRepeatedStringsAsTheRuntimeDoes) {
    // The second event repeats "event_type", "value" and "x": references to the first ones.
    const Event first = Event::Builder("x", "y")
                            .Put("n", std::int64_t{-2})
                            .Put("on", true)
                            .Put("z", nullptr)
                            .Build();
    // "w" is the one new text in this event, so everything else in its pairs can be a reference.
    const Event second = Event::Builder("x", "w").Build();
    const std::string bytes = EventFile::Encode({first, second});
    EXPECT_EQ(EventFile::Decode(bytes), (std::vector<Event>{first, second}));
    // MemberPrimitiveTyped Int64 -2, Boolean true, ObjectNull (spelled out by hand).
    EXPECT_NE(bytes.find(Bytes().B(8).B(9).I32(-2).I32(-1).out), std::string::npos);
    // A boolean takes one byte after its type, where the Int64 above takes eight, low half first:
    // -2 and then -1.
    EXPECT_NE(bytes.find(Bytes().B(8).B(1).B(1).out), std::string::npos);
    // The first and the last occurrence being at the same place means there is no second copy.
    EXPECT_EQ(bytes.find("event_type"), bytes.rfind("event_type")) << "written once";
    // The length byte is part of the search, so an "x" inside a longer text does not count.
    EXPECT_EQ(bytes.find(Bytes().Str("x").out), bytes.rfind(Bytes().Str("x").out));
}

// 300 events need 512 slots, which leaves a run of 212 nulls to be written and read back. The
// timestamps do not fit in 32 bits, and the last field alternates between null and a string, so
// its kind differs between events.
TEST(EventFile, RoundTripsThreeHundredEventsWithOrderAndKinds) {
    std::vector<Event> events;
    for (int i = 0; i < 300; ++i) {
        events.push_back(Event::Builder("end_level", "{\"levelId\":" + std::to_string(i) + "}")
                             .Put("installation_id", "0f8fad5b-d9cb-469f-a165-70867728950e")
                             .Put("local_ts_millis", std::int64_t{1700000000000} + i)
                             .Put("online", i % 2 == 0)
                             .Put("attribution_id", i % 3 == 0 ? EventValue() : EventValue("id"))
                             .Build());
    }
    const std::vector<Event> back = EventFile::Decode(EventFile::Encode(events));
    ASSERT_EQ(back.size(), 300u);
    EXPECT_EQ(back, events);
    // Fields keep the order in which they were put: type, value, installation_id, then
    // local_ts_millis at index 3 and online at index 4.
    EXPECT_EQ(back[299].Fields()[3].second.GetKind(), EventValue::Kind::Integer);
    EXPECT_EQ(back[299].Fields()[4].second.GetKind(), EventValue::Kind::Boolean);
    EXPECT_EQ(Event::ToJson(back), Event::ToJson(events)) << "the same body as before";
}

// Capacity 0 means an array without slots, so there is no null run either. Decoding must give an
// empty list, not an error.
TEST(EventFile, AnEmptyListHasNoSlots) {
    const std::string bytes = EventFile::Encode({});
    EXPECT_TRUE(EventFile::Decode(bytes).empty());
    // Header, library, list, then the array of length 0 and the message end.
    EXPECT_EQ(bytes.substr(bytes.size() - 1), "\x0B");
}

TEST(EventFile, CapacityAndHashSizeFollowTheRuntimesGrowth) {
    // List capacity: 0, then 4 doubled; 300 needs 512.
    const std::pair<int, int> capacities[] = {{0, 0}, {1, 4}, {4, 4}, {5, 8}, {300, 512}};
    for (const auto& [count, capacity] : capacities) {
        // Doubling from 4 passes 8, 16, 32, 64, 128 and 256 before 512 holds 300. Four events
        // still fit the first capacity and the fifth doubles it.
        EXPECT_EQ(EventFile::Capacity(count), capacity) << count;
    }
    // Map buckets: 3, then the first table prime at least twice the size: 7, 17, 37, 89, 197.
    const std::pair<int, int> sizes[] = {{0, 0},  {1, 3},   {3, 3},   {4, 7},   {7, 7},
                                         {8, 17}, {17, 17}, {18, 37}, {38, 89}, {90, 197}};
    for (const auto& [count, size] : sizes) {
        // The counts sit on the edges of growth. Three entries fill 3 buckets and the fourth asks
        // for at least 6, giving 7. At 38 entries the table is asked for at least 74 and gives 89,
        // although 79 is a prime too, because the sizes come from a fixed table.
        EXPECT_EQ(EventFile::HashSize(count), size) << count;
    }
}

TEST(EventFile, ReadsWhatTheRuntimeMayAlsoWrite) {
    const std::vector<std::pair<const char*, Foreign>> cases = [] {
        std::vector<std::pair<const char*, Foreign>> c;
        c.emplace_back("ids spread out, any _version, Version and HashSize", Foreign{});
        Foreign f;
        f.itemsAsSingleObject = true;
        c.emplace_back("_items as an ArraySingleObject", f);
        f = {};
        f.nullComparer = true;
        c.emplace_back("a null comparer", f);
        f = {};
        f.libraryName = "com.talvo.kit.event-kit, Version=1.2.3.4, Culture=neutral, "
                        "PublicKeyToken=null";
        f.typeLibrary = f.libraryName;
        c.emplace_back("the library with another version", f);
        f = {};
        f.libraryName = "com.talvo.kit.event-kit";
        f.typeLibrary = "com.talvo.kit.event-kit";
        c.emplace_back("the library's short name", f);
        f = {};
        f.mscorlib = "mscorlib";
        c.emplace_back("mscorlib in its short form", f);
        f = {};
        f.outOfOrder = true;
        c.emplace_back("objects out of breadth-first order", f);
        f = {};
        f.extra = [](NrbfWriter& w) { w.WriteBinaryLibrary(4, kLibrary); };
        c.emplace_back("a second library record", f);
        return c;
    }();
    for (const auto& [why, foreign] : cases) {
        try {
            EXPECT_EQ(EventFile::Decode(foreign.Write()), kForeignEvents) << why;
        } catch (const std::exception& error) {
            ADD_FAILURE() << why << ": " << error.what();
        }
    }
}

TEST(EventFile, RefusesEverythingElse) {
    const std::string good = EventFile::Encode({Event::Builder("a", "b").Build()});
    // Changes the first occurrence in a copy of the good file. A replaced name needs the same
    // length as before, such as evxnt-kit for event-kit, because the length prefix in front of it
    // stays as it was.
    const auto replaced = [&](const std::string& from, const std::string& to) {
        std::string bytes = good;
        const std::size_t at = bytes.find(from);
        EXPECT_NE(at, std::string::npos) << from;
        return bytes.replace(at, from.size(), to);
    };
    const auto foreign = [](const std::function<void(Foreign&)>& change) {
        Foreign f;
        change(f);
        return f.Write();
    };
    // The last three cases swap the length byte of "event_type". The first spells 10 in six bytes,
    // one more than a length may take. The second, FF FF FF FF 0F, is 2^32 - 1. The third, FF FF
    // FF 7F, is 2^28 - 1 = 268435455, a legal length that the file is far too short for.
    const struct {
        std::string bytes;
        const char* why;
        const char* reason; // part of the error message
    } cases[] = {
        {"", "an empty file", "truncated stream"},
        {good.substr(0, good.size() - 1), "no message end", "truncated stream"},
        {good.substr(0, good.size() / 2), "cut in the middle", "truncated stream"},
        {good + "x", "a byte after the message end", "bytes after the message end"},
        {std::string(1, '\x01') + good.substr(1), "no serialization header",
         "does not start with a serialization header"},
        {foreign([](Foreign& f) { f.headerId = 0; }), "a header id other than -1", "header id 0"},
        {replaced(std::string("\x01\x00\x00\x00\x00\x00\x00\x00", 8),
                  std::string("\x02\x00\x00\x00\x00\x00\x00\x00", 8)),
         "format version 2.0", "format version 2.0"},
        {replaced(kLibrary, "com.talvo.kit.evxnt-kit, Version=0.0.0.0, Culture=neutral, "
                            "PublicKeyToken=null"),
         "another library", "library 2 is 'com.talvo.kit.evxnt-kit"},
        {foreign([](Foreign& f) {
             // typeLibrary keeps its default, so the culture in the library record alone has to be
             // enough for a refusal.
             f.libraryName = "com.talvo.kit.event-kit, Version=0.0.0.0, Culture=fr, "
                             "PublicKeyToken=null";
         }),
         "a library of another culture", "Culture=fr"},
        {replaced("Talvo.Kit.EventKit.Event\x01", "Talvo.Kit.EventKit.Evenx\x01"),
         "another event class", "is a Talvo.Kit.EventKit.Evenx, not an event"},
        {replaced("Generic.List`1[[", "Generic.Lisx`1[["), "another list class",
         "not a list of events"},
        {foreign([](Foreign& f) {
             f.eventTwice = true;
             // Both slots are within the count, so the repeated reference is what gets refused.
             f.size = 2;
         }),
         "one event in two slots", "object 30 is referred to more than once"},
        {foreign([](Foreign& f) { f.mscorlib = "mscorlib, Version=2.0.0.0"; }), "another mscorlib",
         "declares other members than _fields"},
        {foreign([](Foreign& f) {
             f.value = [](NrbfWriter& w) {
                 // Written piece by piece as a well-formed 32-bit integer. Integer values are read
                 // as Int64, so this tests the kind of the value and not damaged bytes.
                 w.WriteRecordType(pulley::NrbfRecordType::MemberPrimitiveTyped);
                 w.WriteByte(static_cast<std::uint8_t>(NrbfPrimitiveType::Int32));
                 w.WriteInt32(7);
             };
         }),
         "a 32-bit integer value", "the value of 'n' in map 40 is not a string"},
        {foreign([](Foreign& f) {
             f.value = [](NrbfWriter& w) {
                 w.WriteRecordType(pulley::NrbfRecordType::MemberPrimitiveTyped);
                 w.WriteByte(static_cast<std::uint8_t>(NrbfPrimitiveType::Double));
                 // Eight zero bytes are the double 0.0, so the record is complete and the
                 // primitive type is what the reader objects to.
                 w.WriteInt64(0);
             };
         }),
         "a double value", "primitive type 6"},
        {foreign([](Foreign& f) {
             f.value = [](NrbfWriter& w) { w.WriteObjectString(83, "event_type"); };
             f.value = [](NrbfWriter& w) { w.WriteMemberReference(81); };
         }),
         "nothing wrong: a value referring to an earlier string", ""},
        {foreign([](Foreign& f) { f.value = [](NrbfWriter& w) { w.WriteMemberReference(99); }; }),
         "a reference to an undefined id", "object id 99, which no record defines"},
        {foreign(
             [](Foreign& f) { f.value = [](NrbfWriter& w) { w.WriteObjectString(81, "dup"); }; }),
         "an id defined twice", "object id 81 used twice"},
        {foreign([](Foreign& f) { f.value = [](NrbfWriter& w) { w.WriteMemberReference(40); }; }),
         "a value referring back to its own map (a cycle)", "a value (object 40) is not a string"},
        {foreign([](Foreign& f) { f.hashSize = 0; }), "HashSize 0 for a map with entries",
         "HashSize 0 for 2 entries"},
        {foreign([](Foreign& f) { f.size = 0; }), "an event in a slot past the count",
         "past its count"},
        {foreign([](Foreign& f) { f.size = 2; }), "an empty slot within the count",
         "empty but within its count"},
        {foreign(
             [](Foreign& f) { f.extra = [](NrbfWriter& w) { w.WriteObjectString(90, "stray"); }; }),
         "an object outside the list", "object 90 is not part of the list"},
        {foreign([](Foreign& f) {
             f.extra = [](NrbfWriter& w) {
                 // The type byte alone is enough, since the reader refuses the record type before
                 // it needs the contents.
                 w.WriteRecordType(pulley::NrbfRecordType::ArraySinglePrimitive);
             };
         }),
         "a record type the graph does not use", "ArraySinglePrimitive"},
        {replaced(Bytes().Str("event_type").out,
                  std::string("\x8A\x80\x80\x80\x80\x00", 6) + "event_type"),
         "a length prefix of six bytes", "longer than 5 bytes"},
        {replaced(Bytes().Str("event_type").out, std::string("\xFF\xFF\xFF\xFF\x0F", 5)),
         "a length above 2^31 - 1", "beyond 2^31 - 1"},
        {replaced(Bytes().Str("event_type").out, std::string("\xFF\xFF\xFF\x7F", 4)),
         "a length beyond the bytes left", "a string needs 268435455 bytes"},
    };
    for (const auto& c : cases) {
        // This case sits among the refusals as a counterpart: a backward reference to a string is
        // valid, while one to the map or to an undefined id is not. It is recognised by the start
        // of its description.
        if (std::string(c.why).starts_with("nothing wrong")) {
            EXPECT_NO_THROW(EventFile::Decode(c.bytes)) << c.why;
            continue;
        }
        try {
            EventFile::Decode(c.bytes);
            // Records the failure without leaving the test, so the remaining cases are still
            // tried.
            ADD_FAILURE() << "accepted " << c.why;
        } catch (const std::runtime_error& error) { // NrbfFormatError, NrbfTypeMismatchError
            // The catch is wider than the two expected types, so another runtime_error is reported
            // together with the case it came from.
            EXPECT_TRUE(dynamic_cast<const NrbfFormatError*>(&error) != nullptr ||
                        dynamic_cast<const NrbfTypeMismatchError*>(&error) != nullptr)
                << c.why;
            // Ties the refusal to the intended check; without it, a file broken in an earlier
            // place would pass for the wrong reason.
            EXPECT_NE(std::string(error.what()).find(c.reason), std::string::npos)
                << c.why << ": " << error.what();
        }
    }
}

TEST(EventFile, RefusesRepeatedKeysAndNullKeys) {
    Foreign f;
    f.value = [](NrbfWriter& w) { w.WriteMemberPrimitiveBoolean(true); };
    // The file is valid before it is patched, so the refusals below come from the changed key.
    EXPECT_NO_THROW(EventFile::Decode(f.Write()));
    // The second pair's key refers to the first key: a map holding "event_type" twice.
    std::string bytes = f.Write();
    const std::string second = Bytes().B(6).I32(82).Str("n").out;
    // The key's string record of seven bytes becomes a reference of five. The file may shrink
    // because no record states its total size, and nothing else refers to string 82.
    bytes.replace(bytes.find(second), second.size(), Bytes().B(9).I32(80).out);
    try {
        EventFile::Decode(bytes);
        FAIL();
    } catch (const NrbfFormatError& error) {
        EXPECT_STREQ(error.what(), "event file: map 40 holds the key 'event_type' twice");
    }
    // Starts again from a fresh file, because the key searched for was replaced in the first one.
    bytes = f.Write();
    // A null takes one byte and stands where the key's string was, so the pair still has a key and
    // a value to read.
    bytes.replace(bytes.find(second), second.size(), Bytes().B(10).out);
    EXPECT_THROW(EventFile::Decode(bytes), NrbfFormatError) << "a null key";
}

TEST(EventFile, ARootThatIsNoListIsATypeMismatch) {
    try {
        // The file is well formed but holds something else, which is reported with its own
        // exception type instead of NrbfFormatError.
        EventFile::Decode(pulley::EncodeNrbfStringRoot("id"));
        FAIL();
    } catch (const NrbfTypeMismatchError& error) {
        EXPECT_STREQ(error.what(), "event file: the root object is a string, not a list of events");
    }
}

TEST(EventFile, TextIsBoundedByTheLeastBytesItsEventsTake) {
    // Events of one field each, named by one 64 KiB text that each map refers to: 32 such fields
    // hold 2 MiB of text, within 16 times the least bytes a file of them takes (the text once, 15
    // per field, 27 per event: 66,880) plus 1 MiB; 33 do not. The bound is the events', not the
    // file's: written with a copy of the text in every map (over 2 MB), the 33 are refused all
    // the same, and the 32 are read and so is the game's rewrite of them (the text once).
    const std::string key(64 << 10, 'k');
    for (const bool copies : {false, true}) {
        std::vector<Event> events;
        try {
            events = EventFile::Decode(testing::SameKeyEvents(32, key, copies));
        } catch (const NrbfFormatError& error) {
            ADD_FAILURE() << "copies " << copies << ": " << error.what();
        }
        ASSERT_EQ(events.size(), 32u) << copies;
        EXPECT_EQ(events[31].Fields()[0].first, key);
        EXPECT_EQ(EventFile::Decode(EventFile::Encode(events)), events) << "rewritten, " << copies;
        try {
            EventFile::Decode(testing::SameKeyEvents(33, key, copies));
            ADD_FAILURE() << "accepted 33 fields, copies " << copies;
        } catch (const NrbfFormatError& error) {
            EXPECT_NE(std::string(error.what()).find("bytes of text"), std::string::npos)
                << error.what();
        }
    }
}

TEST(EventFile, ClaimsOfHugeCountsAllocateNothing) {
    // _size 2^31 - 1 over an array of that length: one event, then one run of nulls. Refused
    // (an empty slot within the count) without reserving room for the claimed events, which
    // would take 48 GiB: what the decoder asks of the heap stays in proportion to the bytes.
    if (!pulley::testing::AllocationCounter::Available()) {
        GTEST_SKIP() << "allocations are counted only in the sanitized test configuration";
    }
    Foreign f;
    f.size = 0x7FFFFFFF;
    f.itemsLength = 0x7FFFFFFF;
    const std::string bytes = f.Write();
    std::string message;
    std::size_t largest = 0;
    std::size_t total = 0;
    {
        pulley::testing::AllocationCounter counter;
        try {
            EventFile::Decode(bytes);
        } catch (const NrbfFormatError& error) {
            message = error.what();
        }
        largest = counter.LargestAllocationBytes();
        total = counter.AllocatedBytes();
    }
    EXPECT_EQ(message, "event file: slot 1 of the list is empty but within its count 2147483647");
    EXPECT_LE(largest, 16 * bytes.size())
        << "the largest allocation, for " << bytes.size() << " bytes of input";
    EXPECT_LE(total, 64 * bytes.size()) << "all allocations together";
}

} // namespace
} // namespace Talvo::Kit::EventKit
