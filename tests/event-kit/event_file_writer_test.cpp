#include "event-kit/event_file_graph_reader.h"
#include "event-kit/event_file_writer.h"
#include "tests/event-kit/event_file_samples.h"

#include <gtest/gtest.h>

#include <string>

namespace Talvo::Kit::EventKit::event_file_detail {
namespace {

using testing::Bytes;
using testing::FieldsOf;

std::size_t Occurrences(const std::string& bytes, const std::string& text) {
    std::size_t count = 0;
    for (std::size_t at = bytes.find(text); at != std::string::npos;
         at = bytes.find(text, at + 1)) {
        ++count;
    }
    return count;
}

TEST(EventFileWriter, RefersToTheFirstCopyOfEachText) {
    // Ids breadth first: list 1, library 2, array 3, events 4-6, maps 7-9, comparer 10, pair
    // arrays 11-13; then as written: pair -14, "x" 15, "A" 16; pair -17, "x" again (15), "B" 18;
    // pair -19, 15, and "A" again: 16, not the "B" written last in its place.
    const std::vector<Event> events = {Event::FromFields({{"x", "A"}}),
                                       Event::FromFields({{"x", "B"}}),
                                       Event::FromFields({{"x", "A"}})};
    const std::string bytes = EncodeEvents(events);
    EXPECT_NE(bytes.find(Bytes().B(1).I32(-17).I32(-14).B(9).I32(15).B(6).I32(18).Str("B").out),
              std::string::npos);
    EXPECT_TRUE(
        bytes.ends_with(Bytes().B(1).I32(-19).I32(-14).B(9).I32(15).B(9).I32(16).B(11).out));
    EXPECT_EQ(DecodeEventGraph(bytes), FieldsOf(events));
}

TEST(EventFileWriter, WritesATextOnceWhereverItRecurs) {
    // Values moving between positions, a name that is another field's value and the reverse.
    const std::vector<Event> events = {
        Event::FromFields({{"alpha", "gamma"}, {"beta", "delta"}}),
        Event::FromFields({{"beta", "gamma"}, {"alpha", "delta"}}),
        Event::FromFields({{"gamma", "alpha"}, {"delta", std::int64_t{3}}}),
    };
    const std::string bytes = EncodeEvents(events);
    for (const char* text : {"alpha", "beta", "gamma", "delta"}) {
        EXPECT_EQ(Occurrences(bytes, text), 1u) << text;
    }
    EXPECT_EQ(DecodeEventGraph(bytes), FieldsOf(events));
}

TEST(EventFileWriter, GrowsPastItsFirstGuesses) {
    // 6000 new names with 64-bit values: 25 bytes a field beside its name, a byte more than the
    // writer reserves ahead for one, and far more texts than its table first holds.
    EventFields fields;
    for (int i = 0; i < 6000; ++i) {
        fields.emplace_back("n" + std::to_string(i), std::int64_t{i});
    }
    const std::vector<Event> events = {Event::FromFields(fields)};
    const std::string bytes = EncodeEvents(events);
    EXPECT_EQ(Occurrences(bytes, Bytes().Str("n5999").out), 1u);
    EXPECT_EQ(DecodeEventGraph(bytes), FieldsOf(events));
}

} // namespace
} // namespace Talvo::Kit::EventKit::event_file_detail
