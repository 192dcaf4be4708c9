/*
 * Feeds the record decoder with streams built by NrbfWriter and checks both the graph it returns
 * and the streams it refuses. In the graph, objects sit in one table and are looked up by id;
 * member values and array elements point to other objects by reference, even where the stream
 * holds them inline. Further tests bound the decoder's use of call stack and memory on deeply
 * nested input, with AllocationCounter as the measure, itself tested first. The last tests cover
 * the narrower DecodeNrbfStringRoot, which accepts a stream holding a single string and reports
 * why it refuses others.
 */
#include "engine/core/nrbf_graph.h"
#include "engine/core/nrbf_writer.h"
#include "tests/support/allocation_counter.h"
#include "tests/support/nested_records.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace pulley {
namespace {

// Metadata with one member of each sort the tests need: a primitive, an object and a string.
// Records written after it must supply their values in this order. Library id 0 goes with streams
// that have no library record; another id needs one written earlier.
NrbfClassMetadata Node(std::int32_t libraryId = 0) {
    NrbfClassMetadata metadata;
    metadata.name = "Node";
    metadata.libraryId = libraryId;
    metadata.memberNames = {"count", "next", "label"};
    metadata.memberTypes = {NrbfMemberType::Primitive(NrbfPrimitiveType::Int32),
                            NrbfMemberType::Object(), NrbfMemberType::String()};
    return metadata;
}

TEST(DecodeNrbfRecords, ReadsClassesArraysAndStringsIntoOneTable) {
    // Root 1: Node {count 5, next -> inline Node -2 {7, null, "b"}, label "a"}.
    NrbfWriter w;
    w.WriteSerializationHeader(1);
    w.WriteClassWithMembersAndTypes(1, Node());
    w.WriteInt32(5);
    // Opens object -2 with the metadata of object 1. It stands where the root's "next" value is
    // due, so the following three values belong to it and not to the root.
    w.WriteClassWithId(-2, 1);
    w.WriteInt32(7);
    w.WriteObjectNull();
    w.WriteObjectString(3, "b");
    // The inner node has its three values by now, so this string goes back to the root and fills
    // its label.
    w.WriteObjectString(4, "a");
    w.WriteMessageEnd();
    const NrbfRecordGraph graph = DecodeNrbfRecords(w.Bytes());

    // The four are the nodes 1 and -2 and the strings 3 and 4: inline objects and strings get
    // table entries of their own.
    ASSERT_EQ(graph.objects.size(), 4u);
    const NrbfObjectRecord& root = *graph.Find(1);
    EXPECT_EQ(graph.ClassOf(root), Node());
    const auto values = graph.MemberValues(root);
    EXPECT_EQ(values[0].kind, NrbfValueKind::Int32);
    EXPECT_EQ(values[0].data, 5);
    EXPECT_EQ(values[1].kind, NrbfValueKind::Reference) << "inline objects are referred to";
    EXPECT_EQ(values[1].ReferenceId(), -2);
    const NrbfObjectRecord& inner = *graph.Find(-2);
    EXPECT_EQ(inner.index, root.index) << "ClassWithId shares the metadata";
    EXPECT_EQ(graph.MemberValues(inner)[1].kind, NrbfValueKind::Null);
    EXPECT_EQ(graph.StringOf(*graph.Find(graph.MemberValues(inner)[2].ReferenceId())), "b");
    EXPECT_EQ(graph.StringOf(*graph.Find(values[2].ReferenceId())), "a");
    EXPECT_EQ(graph.Find(99), nullptr);
}

TEST(DecodeNrbfRecords, KeepsRunsOfNullsWithoutExpandingThem) {
    NrbfWriter w;
    w.WriteSerializationHeader(1);
    w.WriteBinaryLibrary(2, "lib");
    // The element type names library 2, so the library record has to come first.
    w.WriteSingleBinaryArray(1, 1000, NrbfMemberType::Class("Node", 2));
    w.WriteMemberReference(5);
    // One reference and runs of 1, 200 and 798 nulls fill the 1000 places exactly. The graph keeps
    // them as four elements, so the size of the element list is not the array's length.
    w.WriteNullRun(1);
    w.WriteNullRun(200);
    w.WriteNullRun(798);
    w.WriteObjectString(5, "x"); // a referenced object after its referrer
    w.WriteMessageEnd();
    const NrbfRecordGraph graph = DecodeNrbfRecords(w.Bytes());
    const NrbfArrayRecord& array = graph.ArrayOf(*graph.Find(1));
    EXPECT_EQ(array.length, 1000);
    EXPECT_EQ(graph.ElementTypeOf(array), NrbfMemberType::Class("Node", 2));
    const auto elements = graph.Elements(array);
    ASSERT_EQ(elements.size(), 4u);
    // A run of one is stored as a plain Null; longer runs become a NullRun with the count in data.
    EXPECT_EQ(elements[1].kind, NrbfValueKind::Null);
    EXPECT_EQ(elements[2].kind, NrbfValueKind::NullRun);
    EXPECT_EQ(elements[2].data, 200);
    EXPECT_EQ(elements[3].data, 798);
    ASSERT_EQ(graph.libraries.size(), 1u);
    EXPECT_EQ(graph.libraries[0].name, "lib");
}

TEST(DecodeNrbfRecords, NeverRecursesOnTheInputsNesting) {
    // 100,000 nodes each inline in the one before: read with a stack of its own, not the call
    // stack (a recursive reader would overflow it under the sanitizers).
    NrbfClassMetadata chain;
    chain.name = "Chain";
    chain.memberNames = {"next"};
    chain.memberTypes = {NrbfMemberType::Object()};
    NrbfWriter w;
    w.WriteSerializationHeader(1);
    w.WriteClassWithMembersAndTypes(1, chain);
    // Each record fills the single member of the node before it, so the depth grows by one per
    // step and nothing is completed until the innermost value arrives.
    for (int id = 2; id <= 100000; ++id) {
        w.WriteClassWithId(id, 1);
    }
    // One null is enough to finish the whole chain: it completes node 100000, which completes
    // 99999, and so on up to the root.
    w.WriteObjectNull();
    w.WriteMessageEnd();
    const NrbfRecordGraph graph = DecodeNrbfRecords(w.Bytes());
    EXPECT_EQ(graph.objects.size(), 100000u);
    EXPECT_EQ(graph.MemberValues(*graph.Find(99999))[0].ReferenceId(), 100000);
}

TEST(DecodeNrbfRecords, RefusesWhatTheStoredGraphsDoNotUse) {
    // Puts the body's records after a header with root id 1. The message end is left to the body,
    // which writes it where a case depends on it.
    const auto stream = [](auto body) {
        NrbfWriter w;
        w.WriteSerializationHeader(1);
        body(w);
        return w.Bytes();
    };
    const struct {
        std::string bytes;
        const char* why;
    } cases[] = {
        {stream([](NrbfWriter& w) { w.WriteClassWithMembersAndTypes(1, Node(7)); }),
         "a class naming a library no record defines"},
        {stream([](NrbfWriter& w) { w.WriteClassWithId(1, 9); }), "metadata of no earlier class"},
        {stream([](NrbfWriter& w) { w.WriteRecordType(NrbfRecordType::SystemClassWithMembers); }),
         "a class record without member types"},
        {stream([](NrbfWriter& w) { w.WriteMemberReference(1); }), "a value outside any object"},
        {stream([](NrbfWriter& w) {
             // After the count the stream is at "next", a single member. Runs of nulls belong to
             // arrays, so this one is refused here.
             w.WriteClassWithMembersAndTypes(1, Node());
             w.WriteInt32(1);
             w.WriteNullRun(3);
         }),
         "a run of nulls in a class member"},
        {stream([](NrbfWriter& w) {
             // Count and next are given properly, which brings the decoder to the label; there a
             // string is due and a 64-bit integer comes.
             w.WriteClassWithMembersAndTypes(1, Node());
             w.WriteInt32(1);
             w.WriteObjectNull();
             w.WriteMemberPrimitiveInt64(3);
         }),
         "a primitive in a string member"},
        {stream([](NrbfWriter& w) {
             // The array has two places and the run claims three, so it would reach past the end.
             w.WriteSingleBinaryArray(1, 2, NrbfMemberType::Object());
             w.WriteNullRun(3);
         }),
         "a run of nulls longer than the array"},
        {stream([](NrbfWriter& w) {
             // The record is put together field by field: object id 1, the array kind, then the
             // rank 2.
             w.WriteRecordType(NrbfRecordType::BinaryArray);
             w.WriteInt32(1);
             w.WriteByte(2); // rectangular
             w.WriteInt32(2);
         }),
         "a rectangular array"},
        {stream([](NrbfWriter& w) {
             w.WriteSingleBinaryArray(1, 1, NrbfMemberType::Primitive(NrbfPrimitiveType::Int32));
         }),
         "an array of primitives"},
        {stream([](NrbfWriter& w) {
             w.WriteObjectString(1, "x");
             w.WriteMessageEnd();
             w.WriteByte(0);
         }),
         "a byte after the message end"},
        {stream([](NrbfWriter& w) {
             // The string has id 2 while the header announced 1 as the root, so the stream ends
             // properly but its root cannot be found.
             w.WriteObjectString(2, "x");
             w.WriteMessageEnd();
         }),
         "a root id no object has"},
        {stream([](NrbfWriter& w) {
             // 65 is the first count above the limit; each library has its own id, so repeated ids
             // are not what is refused.
             for (int id = 1; id <= 65; ++id) {
                 w.WriteBinaryLibrary(id, "lib");
             }
         }),
         "more than 64 libraries"},
        {stream([](NrbfWriter& w) {
             // Stops right after the claimed count of 2,147,483,647 members. The claim has to be
             // refused against the bytes left, before memory is set aside for that many names.
             w.WriteRecordType(NrbfRecordType::SystemClassWithMembersAndTypes);
             w.WriteInt32(1);
             w.WriteLengthPrefixedString("Big");
             w.WriteInt32(0x7FFFFFFF); // members claimed, far beyond the bytes left
         }),
         "a member count beyond the bytes left"},
    };
    for (const auto& c : cases) {
        EXPECT_THROW(DecodeNrbfRecords(c.bytes), NrbfFormatError) << c.why;
    }
}

TEST(AllocationCounter, SeesWhatThisThreadAllocatesAndNothingElse) {
    // The memory budgets below are upper bounds, which a counter that saw nothing would pass.
    if (!testing::AllocationCounter::Available()) {
        GTEST_SKIP() << "counting allocations needs the address sanitizer";
    }
    testing::AllocationCounter outer;
    // The vector's buffer of 1,048,576 bytes is the large allocation made while just the outer
    // counter is alive.
    auto big = std::make_unique<std::vector<char>>(1 << 20);
    std::size_t inner = 0;
    {
        testing::AllocationCounter nested;
        auto small = std::make_unique<std::vector<char>>(1000);
        // The thread is joined before the count is read, so its 4 MB have certainly been allocated
        // by then and would show if they were counted.
        std::thread([] { auto elsewhere = std::make_unique<std::vector<char>>(1 << 22); }).join();
        inner = nested.AllocatedBytes();
    }
    EXPECT_GE(inner, 1000u) << "the nested counter sees its own allocations";
    EXPECT_LT(inner, 1u << 20) << "and neither the outer ones nor another thread's";
    // Counters nest: what the inner one saw is included in the outer sum, hence the additional
    // 1000 bytes.
    EXPECT_GE(outer.AllocatedBytes(), (1u << 20) + 1000u);
    // The largest single block is the first buffer, exactly; the other thread's block is four
    // times that size and must not replace it.
    EXPECT_EQ(outer.LargestAllocationBytes(), std::size_t{1} << 20);
}

TEST(DecodeNrbfRecords, MemoryGrowsLinearlyWithNestedRecords) {
    // Nested objects each claiming as many members as the bytes left could hold: every claim is
    // charged against the bytes left in the whole stream, so the second object is refused.
    // Charged only against the bytes left for each record, the 160 KB stream alone would take
    // 4 GB.
    if (!testing::AllocationCounter::Available()) {
        GTEST_SKIP() << "counting allocations needs the address sanitizer";
    }
    std::size_t previous = 0;
    for (const std::size_t size : {10'000u, 40'000u, 160'000u}) {
        const std::string bytes = testing::NestedRecordStream(size);
        // Created after the stream was built, so the input's own memory is not charged to the
        // decoder.
        testing::AllocationCounter counter;
        try {
            DecodeNrbfRecords(bytes);
            ADD_FAILURE() << "accepted a stream whose members never come";
        } catch (const NrbfFormatError& error) {
            EXPECT_NE(std::string(error.what()).find("truncated stream"), std::string::npos)
                << error.what();
        }
        const std::size_t allocated = counter.AllocatedBytes();
        // An absolute bound of 64 bytes allocated for each byte of input, applied at each of the
        // three sizes.
        EXPECT_LE(allocated, 64 * bytes.size())
            << "allocated " << allocated << " bytes decoding " << bytes.size();
        // The first size has nothing to compare with. After that the input grows fourfold: linear
        // use grows about 4 times and stays under 6, while quadratic use would grow about 16
        // times.
        if (previous > 0) {
            EXPECT_LE(allocated, 6 * previous)
                << "four times the input took " << allocated << " bytes after " << previous;
        }
        previous = allocated;
    }
}

TEST(DecodeNrbfRecords, TheBudgetRefusesNoStreamWhoseValuesAllCome) {
    // 2,000 objects each inline in the first member of the one before, their second members due
    // until the very end: the last byte but the message end settles the outermost.
    NrbfClassMetadata pair;
    pair.name = "Pair";
    pair.memberNames = {"first", "second"};
    pair.memberTypes = {NrbfMemberType::Object(), NrbfMemberType::Object()};
    NrbfWriter w;
    w.WriteSerializationHeader(1);
    w.WriteClassWithMembersAndTypes(1, pair);
    for (int id = 2; id <= 2000; ++id) {
        w.WriteClassWithId(id, 1);
    }
    // The 2,000 objects have 4,000 members, of which 1,999 hold the inline objects. The other
    // 2,001 are nulls: two for the innermost object, then one for each object around it.
    for (int i = 0; i < 2001; ++i) {
        w.WriteObjectNull();
    }
    w.WriteMessageEnd();
    const NrbfRecordGraph graph = DecodeNrbfRecords(w.Bytes());
    EXPECT_EQ(graph.objects.size(), 2000u);
    EXPECT_EQ(graph.MemberValues(*graph.Find(2000))[1].kind, NrbfValueKind::Null);

    // One byte fewer: the outermost object's second member cannot come.
    std::string cut = w.Bytes();
    // The last byte is the message end and the one before it is the final null, so this removes a
    // value and leaves the ending in place.
    cut.erase(cut.size() - 2, 1);
    EXPECT_THROW(DecodeNrbfRecords(cut), NrbfFormatError);
}

TEST(DecodeNrbfStringRoot, ReadsAStreamWhoseOnlyObjectIsAString) {
    const std::string id = "0f8fad5b-d9cb-469f-a165-70867728950e";
    // The texts cover different length prefixes and encodings: 36 bytes, none at all, 300, which
    // no longer fits the 7 bits of a one-byte prefix, and a character of two UTF-8 bytes.
    for (const std::string& text :
         {id, std::string(), std::string(300, 'a'), std::string("caf\xC3\xA9")}) {
        EXPECT_EQ(DecodeNrbfStringRoot(EncodeNrbfStringRoot(text)), text);
    }
    // Another tool's file: root id 7, a text that is no UUID at all, returned as it is.
    NrbfWriter w;
    // The root id is taken from the header and need not be 1, and the spaces around the text are
    // kept.
    w.WriteSerializationHeader(7);
    w.WriteObjectString(7, " ABC ");
    w.WriteMessageEnd();
    EXPECT_EQ(DecodeNrbfStringRoot(w.Bytes()), " ABC ");
}

TEST(DecodeNrbfStringRoot, RefusesEveryOtherStream) {
    // The stream is 60 bytes long: 17 for the header, 6 for the record type, id and length of the
    // string, 36 for the text and 1 for the message end. So cutting it at 59 loses just the
    // message end, at 30 it stops after 7 characters of text, and at 10 it is still within the
    // header.
    const std::string good = EncodeNrbfStringRoot("0f8fad5b-d9cb-469f-a165-70867728950e");
    // Like the helper above, but the root id and header id can be chosen too; -1 is the header id
    // the decoder accepts.
    const auto stream = [](std::int32_t rootId, auto body, std::int32_t headerId = -1) {
        NrbfWriter w;
        w.WriteSerializationHeader(rootId, headerId);
        body(w);
        return w.Bytes();
    };
    const struct {
        std::string bytes;
        const char* why;
        const char* reason; // part of the message
    } cases[] = {
        {"", "an empty file", "truncated stream"},
        {std::string(60, '\0'), "a zero-filled file", "format version 0.0"},
        {good.substr(0, 59), "no message end", "truncated stream"},
        {good.substr(0, 30), "cut inside the text", "a string needs 36 bytes"},
        {good.substr(0, 10), "cut inside the header", "truncated stream"},
        {good + "x", "a byte after the message end", "bytes after the message end"},
        {good + good, "a second stream after the first", "bytes after the message end"},
        {"\x06" + good.substr(1), "no serialization header first", "serialization header"},
        {stream(
             1,
             [](NrbfWriter& w) {
                 w.WriteObjectString(1, "x");
                 w.WriteMessageEnd();
             },
             5),
         "a header id other than -1", "header id 5"},
        {stream(1,
                [](NrbfWriter& w) {
                    w.WriteBinaryLibrary(2, "lib");
                    w.WriteObjectString(1, "x");
                    w.WriteMessageEnd();
                }),
         "a library record", "a library record"},
        {stream(1,
                [](NrbfWriter& w) {
                    // Both strings are well formed and the root is found; the second object alone
                    // is the reason for refusal.
                    w.WriteObjectString(1, "x");
                    w.WriteObjectString(2, "y");
                    w.WriteMessageEnd();
                }),
         "a second string", "object 2 beside the root"},
        {stream(2,
                [](NrbfWriter& w) {
                    w.WriteObjectString(1, "x");
                    w.WriteMessageEnd();
                }),
         "a root id that names no object", "the root object 2 is not in the stream"},
        {stream(1,
                [](NrbfWriter& w) {
                    // Writes the string record field by field to give it the id 0, which the
                    // decoder refuses as such, before the question of a missing root comes up.
                    w.WriteRecordType(NrbfRecordType::BinaryObjectString);
                    w.WriteInt32(0);
                    w.WriteLengthPrefixedString("x");
                    w.WriteMessageEnd();
                }),
         "object id 0", "object id 0"},
        {stream(1,
                [](NrbfWriter& w) {
                    // The byte 0xFF occurs nowhere in valid UTF-8. The message names the string's
                    // id, here 1.
                    w.WriteObjectString(1, "a\xFF");
                    w.WriteMessageEnd();
                }),
         "a text that is not UTF-8", "string 1 is not UTF-8"},
        {stream(1,
                [](NrbfWriter& w) {
                    w.WriteRecordType(NrbfRecordType::BinaryObjectString);
                    w.WriteInt32(1);
                    // The length is stored 7 bits per byte, lowest first, with the top bit meaning
                    // that more follow: 127 + 127*128 + 127*16384 + 7*2097152 = 16777215. The
                    // stream ends right after it, so the length must be checked before the text is
                    // read.
                    w.WriteByte(0xFF);
                    w.WriteByte(0xFF);
                    w.WriteByte(0xFF);
                    w.WriteByte(0x07);
                }),
         "a length far beyond the stream", "a string needs 16777215 bytes"},
        {stream(1, [](NrbfWriter& w) { w.WriteByte(0x30); }), "an undefined record type",
         "unknown record type 0x30"},
    };
    for (const auto& c : cases) {
        try {
            DecodeNrbfStringRoot(c.bytes);
            ADD_FAILURE() << "accepted " << c.why;
        } catch (const NrbfFormatError& error) {
            // Looks for the expected part of the message, so that a stream refused for a different
            // reason than the intended one does not count as a pass.
            EXPECT_NE(std::string(error.what()).find(c.reason), std::string::npos)
                << c.why << ": " << error.what();
        }
    }
    // A well-formed stream of another object is a type mismatch.
    const std::string node = stream(1, [](NrbfWriter& w) {
        // A class without members is complete as soon as its record is written, so the stream has
        // no format error and the wrong kind of root is what remains to report.
        NrbfClassMetadata empty;
        empty.name = "Empty";
        w.WriteClassWithMembersAndTypes(1, empty);
        w.WriteMessageEnd();
    });
    EXPECT_THROW(DecodeNrbfStringRoot(node), NrbfTypeMismatchError);
}

} // namespace
} // namespace pulley
