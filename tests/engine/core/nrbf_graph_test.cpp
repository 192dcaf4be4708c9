/*
 * Checks that DecodeNrbfRecords turns a stream of binary records into one flat table of objects,
 * and that it refuses streams outside the supported subset. The tests build their input with
 * NrbfWriter, starting with a header that names the root id, then decode the bytes and look
 * objects up by id. Nested objects and strings become entries of their own, which members and
 * array elements refer to by id. The order of writer calls matters, since values follow their
 * class or array record in member or element order.
 */
#include "engine/core/nrbf_graph.h"
#include "engine/core/nrbf_writer.h"

#include <gtest/gtest.h>

#include <string>

namespace pulley {
namespace {

// Builds the class shared by several tests, with an Int32, an object and a string member in that
// order. A nonzero libraryId must match a library record in the stream; with the default 0 none is
// needed.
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
    // This record fills the "next" member of the root. It reuses the metadata of object 1, so just
    // the values follow: 7, null and "b". Only then does the root continue with its own label,
    // "a".
    w.WriteClassWithId(-2, 1);
    w.WriteInt32(7);
    w.WriteObjectNull();
    w.WriteObjectString(3, "b");
    w.WriteObjectString(4, "a");
    w.WriteMessageEnd();
    const NrbfRecordGraph graph = DecodeNrbfRecords(w.Bytes());

    // The four objects are the nodes 1 and -2 and the strings 3 and 4, since strings get table
    // entries too.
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
    w.WriteSingleBinaryArray(1, 1000, NrbfMemberType::Class("Node", 2));
    w.WriteMemberReference(5);
    // The array's 1000 elements are one reference plus runs of 1, 200 and 798 nulls. That makes
    // four stored elements, where the run of one becomes a plain Null and the longer runs keep
    // their length in data.
    w.WriteNullRun(1);
    w.WriteNullRun(200);
    w.WriteNullRun(798);
    w.WriteObjectString(5, "x"); // a referenced object after its referrer
    w.WriteMessageEnd();
    const NrbfRecordGraph graph = DecodeNrbfRecords(w.Bytes());
    const NrbfArrayRecord& array = graph.ArrayOf(*graph.Find(1));
    EXPECT_EQ(array.length, 1000);
    EXPECT_EQ(graph.ElementTypeOf(array), NrbfMemberType::Class("Node", 2));
    ASSERT_EQ(array.elements.size(), 4u);
    EXPECT_EQ(array.elements[1].kind, NrbfValueKind::Null);
    EXPECT_EQ(array.elements[2].kind, NrbfValueKind::NullRun);
    EXPECT_EQ(array.elements[2].data, 200);
    EXPECT_EQ(array.elements[3].data, 798);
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
    // Each node has a single member, so the next record always lands inside the node before it.
    // The one null at the end fills the last node and thereby completes all 100,000.
    for (int id = 2; id <= 100000; ++id) {
        w.WriteClassWithId(id, 1);
    }
    w.WriteObjectNull();
    w.WriteMessageEnd();
    const NrbfRecordGraph graph = DecodeNrbfRecords(w.Bytes());
    EXPECT_EQ(graph.objects.size(), 100000u);
    EXPECT_EQ(graph.MemberValues(*graph.Find(99999))[0].ReferenceId(), 100000);
}

TEST(DecodeNrbfRecords, RefusesWhatTheStoredGraphsDoNotUse) {
    // Wraps a body in a header with root id 1 and returns the bytes. It adds no message end, so a
    // case that depends on one writes it itself.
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
             w.WriteClassWithMembersAndTypes(1, Node());
             w.WriteInt32(1);
             w.WriteNullRun(3);
         }),
         "a run of nulls in a class member"},
        {stream([](NrbfWriter& w) {
             w.WriteClassWithMembersAndTypes(1, Node());
             w.WriteInt32(1);
             w.WriteObjectNull();
             w.WriteMemberPrimitiveInt64(3);
         }),
         "a primitive in a string member"},
        {stream([](NrbfWriter& w) {
             // The array has room for 2 elements, so a run of 3 would pass its end.
             w.WriteSingleBinaryArray(1, 2, NrbfMemberType::Object());
             w.WriteNullRun(3);
         }),
         "a run of nulls longer than the array"},
        {stream([](NrbfWriter& w) {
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
             // The header names 1 as the root, but the stream holds just object 2.
             w.WriteObjectString(2, "x");
             w.WriteMessageEnd();
         }),
         "a root id no object has"},
        {stream([](NrbfWriter& w) {
             // Goes one past the limit, with distinct ids so that no duplicate id is involved.
             for (int id = 1; id <= 65; ++id) {
                 w.WriteBinaryLibrary(id, "lib");
             }
         }),
         "more than 64 libraries"},
        {stream([](NrbfWriter& w) {
             w.WriteRecordType(NrbfRecordType::SystemClassWithMembersAndTypes);
             w.WriteInt32(1);
             w.WriteLengthPrefixedString("Big");
             // The claim is 2,147,483,647 members with no bytes after it.
             w.WriteInt32(0x7FFFFFFF); // members claimed, far beyond the bytes left
         }),
         "a member count beyond the bytes left"},
    };
    for (const auto& c : cases) {
        // Just NrbfFormatError counts here. Running out of memory on a huge count, for instance,
        // would raise another type and fail the case.
        EXPECT_THROW(DecodeNrbfRecords(c.bytes), NrbfFormatError) << c.why;
    }
}

} // namespace
} // namespace pulley
