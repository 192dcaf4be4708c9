// Event files for the tests: the class names spelled out, bytes written by hand, and a file
// another writer could make, with knobs for what the runtime may vary.
#pragma once

#include "engine/core/nrbf_format.h"
#include "engine/core/nrbf_writer.h"
#include "event-kit/event.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace Talvo::Kit::EventKit::testing {

using pulley::NrbfMemberType;
using pulley::NrbfPrimitiveType;
using pulley::NrbfWriter;

// The assembly name appears in two places of a file: in the library record and inside the list's
// type argument.
inline const std::string kLibrary =
    "com.talvo.kit.event-kit, Version=0.0.0.0, Culture=neutral, PublicKeyToken=null";
inline const std::string kMscorlib =
    "mscorlib, Version=4.0.0.0, Culture=neutral, PublicKeyToken=b77a5c561934e089";

// The backtick and digit give the number of type arguments. The outer brackets hold the argument
// list and the inner ones a single argument, whose own comma separates the type from its assembly.
inline std::string ListName(const std::string& library = kLibrary) {
    return "System.Collections.Generic.List`1[[Talvo.Kit.EventKit.Event, " + library + "]]";
}
// Two type arguments, each in its own brackets with its assembly, so the assembly name occurs
// twice. A changed `mscorlib` reaches both.
inline std::string DictionaryName(const std::string& mscorlib = kMscorlib) {
    return "System.Collections.Generic.Dictionary`2[[System.String, " + mscorlib +
           "],[System.Object, " + mscorlib + "]]";
}
inline std::string ComparerName(const std::string& mscorlib = kMscorlib) {
    return "System.Collections.Generic.GenericEqualityComparer`1[[System.String, " + mscorlib +
           "]]";
}
// Names one pair; the type of a map's pair array is this name with "[]" appended.
inline std::string PairName(const std::string& mscorlib = kMscorlib) {
    return "System.Collections.Generic.KeyValuePair`2[[System.String, " + mscorlib +
           "],[System.Object, " + mscorlib + "]]";
}

// The field maps of `events`, as the readers give them.
inline std::vector<EventFields> FieldsOf(const std::vector<Event>& events) {
    // Entry i belongs to event i, so the result can be compared directly with a decoded list; no
    // events give an empty list.
    std::vector<EventFields> fields;
    for (const Event& event : events) {
        fields.push_back(event.Fields());
    }
    return fields;
}

// Bytes spelled out by hand, independent of the writer under test.
struct Bytes {
    std::string out;
    // Keeps the low 8 bits of `value`. Returning *this lets a record be written as a chain:
    // B(9).I32(80) gives the bytes 09 50 00 00 00.
    Bytes& B(int value) {
        out.push_back(static_cast<char>(value));
        return *this;
    }
    Bytes& I32(std::int32_t value) {
        for (int i = 0; i < 4; ++i) {
            // Lowest byte first. The cast to unsigned gives negative ids their two's complement
            // bytes: -18 becomes EE FF FF FF.
            out.push_back(static_cast<char>((static_cast<std::uint32_t>(value) >> (8 * i)) & 0xFF));
        }
        return *this;
    }
    Bytes& Str(const std::string& text) { // lengths below 2^14 in the tests
        // The prefix counts bytes, not characters, in groups of 7 bits with the lowest first; the
        // top bit says that another byte follows. A length of 200 is written as C8 01: 200 & 0x7F
        // is 72, with 0x80 added 200, and 200 >> 7 is 1. From 2^14 on a third byte would be
        // needed.
        if (text.size() < 128) {
            B(static_cast<int>(text.size()));
        } else {
            B(static_cast<int>(text.size() & 0x7F) | 0x80).B(static_cast<int>(text.size() >> 7));
        }
        out += text;
        return *this;
    }
};

// A file another writer could make: ids spread out, knobs for what the runtime may vary.
struct Foreign {
    // The library record and the list's type argument have separate knobs, so a file can be made
    // in which the two disagree.
    std::string libraryName = kLibrary;
    std::string typeLibrary = kLibrary;
    std::string mscorlib = kMscorlib;
    bool itemsAsSingleObject = false;
    bool nullComparer = false;
    bool outOfOrder = false;
    std::int32_t headerId = -1;
    // The versions, the hash size and the list's size are written as they stand. None is computed
    // from the contents, so a test that changes the contents sets them itself.
    std::int32_t listVersion = 77;
    std::int32_t mapVersion = 9;
    std::int32_t hashSize = 5;
    std::int32_t size = 1;
    bool eventTwice = false;
    std::int32_t itemsLength = 2;
    // Writes the value of the second pair, whose key is "n". A replacement writes exactly one
    // value; if that is an object with an id, the id must differ from those Write uses, such as 83
    // after the strings 80 to 82.
    std::function<void(NrbfWriter&)> value = [](NrbfWriter& w) { w.WriteMemberPrimitiveInt64(7); };
    std::function<void(NrbfWriter&)> extra = [](NrbfWriter&) {};

    // Writes the header, the library and the root list, then the remaining objects through one
    // lambda each, so that their order can be swapped. The objects are tied together by fixed ids:
    // list 10, item array 20, event 30, map 40, comparer 50, pair array 60, pairs -70 and -71,
    // strings 80 to 82.
    std::string Write() const {
        NrbfWriter w;
        w.WriteSerializationHeader(10, headerId);
        w.WriteBinaryLibrary(3, libraryName);
        pulley::NrbfClassMetadata list;
        list.name = ListName(typeLibrary);
        list.memberNames = {"_items", "_size", "_version"};
        // The declared type of `_items` must match the kind of array record written below, so the
        // same flag steers both.
        list.memberTypes = {itemsAsSingleObject
                                ? NrbfMemberType::ObjectArray()
                                : NrbfMemberType::Class("Talvo.Kit.EventKit.Event[]", 3),
                            NrbfMemberType::Primitive(NrbfPrimitiveType::Int32),
                            NrbfMemberType::Primitive(NrbfPrimitiveType::Int32)};
        w.WriteClassWithMembersAndTypes(10, list);
        w.WriteMemberReference(20);
        w.WriteInt32(size);
        w.WriteInt32(listVersion);
        const auto items = [&] {
            if (itemsAsSingleObject) {
                w.WriteRecordType(pulley::NrbfRecordType::ArraySingleObject);
                w.WriteInt32(20);
                w.WriteInt32(itemsLength);
            } else {
                w.WriteSingleBinaryArray(20, itemsLength,
                                         NrbfMemberType::Class("Talvo.Kit.EventKit.Event", 3));
            }
            w.WriteMemberReference(30);
            // Fills the array up to `itemsLength`. By default that is one reference and one null;
            // with `eventTwice` the second reference takes the last place and no null run is
            // written. `_size` stays as set, so counting both entries needs `size` 2.
            std::int32_t nulls = itemsLength - 1;
            if (eventTwice) {
                w.WriteMemberReference(30);
                --nulls;
            }
            if (nulls > 0) {
                w.WriteNullRun(nulls);
            }
        };
        const auto event = [&] {
            pulley::NrbfClassMetadata metadata;
            metadata.name = "Talvo.Kit.EventKit.Event";
            // Event lives in the library declared as 3, so its class names that id; the
            // framework's own classes here leave it unset.
            metadata.libraryId = 3;
            metadata.memberNames = {"_fields"};
            metadata.memberTypes = {NrbfMemberType::SystemClass(DictionaryName(mscorlib))};
            w.WriteClassWithMembersAndTypes(30, metadata);
            w.WriteMemberReference(40);
        };
        const auto map = [&] {
            pulley::NrbfClassMetadata metadata;
            metadata.name = DictionaryName(mscorlib);
            metadata.memberNames = {"Version", "Comparer", "HashSize", "KeyValuePairs"};
            metadata.memberTypes = {NrbfMemberType::Primitive(NrbfPrimitiveType::Int32),
                                    NrbfMemberType::SystemClass(ComparerName(mscorlib)),
                                    NrbfMemberType::Primitive(NrbfPrimitiveType::Int32),
                                    NrbfMemberType::SystemClass(PairName(mscorlib) + "[]")};
            w.WriteClassWithMembersAndTypes(40, metadata);
            w.WriteInt32(mapVersion);
            if (nullComparer) {
                w.WriteObjectNull();
            } else {
                w.WriteMemberReference(50);
            }
            w.WriteInt32(hashSize);
            w.WriteMemberReference(60);
        };
        const auto comparer = [&] {
            // With a null comparer the map holds a null in place of the reference to 50, so the
            // object is left out as well.
            if (!nullComparer) {
                pulley::NrbfClassMetadata metadata;
                metadata.name = ComparerName(mscorlib);
                w.WriteClassWithMembersAndTypes(50, metadata);
            }
        };
        const auto pairs = [&] {
            w.WriteSingleBinaryArray(60, 2, NrbfMemberType::SystemClass(PairName(mscorlib)));
            pulley::NrbfClassMetadata metadata;
            metadata.name = PairName(mscorlib);
            metadata.memberNames = {"key", "value"};
            metadata.memberTypes = {NrbfMemberType::String(), NrbfMemberType::Object()};
            // The pairs are value types, written in place in the array with negative ids, and
            // nothing refers to them. The second one takes its class description from -70 and so
            // has to come after it.
            w.WriteClassWithMembersAndTypes(-70, metadata);
            w.WriteObjectString(80, "event_type");
            w.WriteObjectString(81, "a");
            w.WriteClassWithId(-71, -70);
            w.WriteObjectString(82, "n");
            value(w);
        };
        if (outOfOrder) {
            // Referred-to objects before their referrers: forward and backward references.
            pairs();
            comparer();
            map();
            event();
            items();
        } else {
            items();
            event();
            map();
            comparer();
            pairs();
        }
        // Runs after all the objects and before the end record, so a test can add records that
        // nothing in the file refers to.
        extra(w);
        w.WriteMessageEnd();
        return w.Bytes();
    }
};

// What a Foreign with default knobs holds. It has to stay in step with the strings in `pairs` and
// the default `value`.
inline const std::vector<Event> kForeignEvents = {
    Event::FromFields({{"event_type", "a"}, {"n", 7}})};

// `count` events of one field each, named `key`, its value null, written by hand (each event's
// map and pairs right after it): the name written once and referred to by every other map, or,
// with `copies`, a string object of its own in every map, as a writer that shares no text would.
inline std::string SameKeyEvents(int count, const std::string& key, bool copies) {
    NrbfWriter w;
    w.WriteSerializationHeader(1);
    w.WriteBinaryLibrary(2, kLibrary);
    pulley::NrbfClassMetadata list;
    list.name = ListName();
    list.memberNames = {"_items", "_size", "_version"};
    list.memberTypes = {NrbfMemberType::Class("Talvo.Kit.EventKit.Event[]", 2),
                        NrbfMemberType::Primitive(NrbfPrimitiveType::Int32),
                        NrbfMemberType::Primitive(NrbfPrimitiveType::Int32)};
    w.WriteClassWithMembersAndTypes(1, list);
    w.WriteMemberReference(3);
    w.WriteInt32(count);
    w.WriteInt32(count);
    w.WriteSingleBinaryArray(3, count, NrbfMemberType::Class("Talvo.Kit.EventKit.Event", 2));
    // Event i is object 10 + 5i, its map, pair array, pair (negative) and name the next four.
    for (int i = 0; i < count; ++i) {
        // For two events the array refers to 10 and 15. The ids are fixed by the formula, so these
        // references can be written before the objects exist.
        w.WriteMemberReference(10 + 5 * i);
    }
    pulley::NrbfClassMetadata event;
    event.name = "Talvo.Kit.EventKit.Event";
    event.libraryId = 2;
    event.memberNames = {"_fields"};
    event.memberTypes = {NrbfMemberType::SystemClass(DictionaryName())};
    pulley::NrbfClassMetadata map;
    map.name = DictionaryName();
    map.memberNames = {"Version", "Comparer", "HashSize", "KeyValuePairs"};
    map.memberTypes = {NrbfMemberType::Primitive(NrbfPrimitiveType::Int32),
                       NrbfMemberType::SystemClass(ComparerName()),
                       NrbfMemberType::Primitive(NrbfPrimitiveType::Int32),
                       NrbfMemberType::SystemClass(PairName() + "[]")};
    pulley::NrbfClassMetadata pair;
    pair.name = PairName();
    pair.memberNames = {"key", "value"};
    pair.memberTypes = {NrbfMemberType::String(), NrbfMemberType::Object()};
    for (int i = 0; i < count; ++i) {
        const std::int32_t id = 10 + 5 * i;
        // The first event describes the classes in full and the later ones refer back to objects
        // 10, 11 and -13 for them. The loop must therefore begin at 0.
        if (i == 0) {
            w.WriteClassWithMembersAndTypes(id, event);
        } else {
            w.WriteClassWithId(id, 10);
        }
        w.WriteMemberReference(id + 1);
        if (i == 0) {
            w.WriteClassWithMembersAndTypes(id + 1, map);
        } else {
            w.WriteClassWithId(id + 1, 11);
        }
        w.WriteInt32(1);
        w.WriteObjectNull(); // no comparer
        w.WriteInt32(3);
        w.WriteMemberReference(id + 2);
        w.WriteSingleBinaryArray(id + 2, 1, NrbfMemberType::SystemClass(PairName()));
        if (i == 0) {
            w.WriteClassWithMembersAndTypes(-(id + 3), pair);
        } else {
            w.WriteClassWithId(-(id + 3), -13);
        }
        // Event 0 writes the name as string 14. Without `copies` the others refer to 14 and their
        // own name ids (19, 24 and so on) stay unused.
        if (i == 0 || copies) {
            w.WriteObjectString(id + 4, key);
        } else {
            w.WriteMemberReference(14);
        }
        w.WriteObjectNull();
    }
    w.WriteMessageEnd();
    return w.TakeBytes();
}

} // namespace Talvo::Kit::EventKit::testing
