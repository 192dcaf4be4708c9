#include "engine/core/nrbf_format.h"
#include "event-kit/event_file_graph_reader.h"
#include "tests/event-kit/event_file_samples.h"

#include <gtest/gtest.h>

namespace Talvo::Kit::EventKit::event_file_detail {
namespace {

using testing::Foreign;
using testing::kForeignEvents;

TEST(EventFileGraphReader, ReadsObjectsInAnyOrder) {
    // Every object before the ones that refer to it: all references but the root's go back.
    Foreign foreign;
    foreign.outOfOrder = true;
    EXPECT_EQ(DecodeEventGraph(foreign.Write()),
              std::vector<EventFields>{kForeignEvents[0].Fields()});
}

TEST(EventFileGraphReader, RepairsTextThatIsNotUtf8) {
    // A lone lead byte becomes U+FFFD (EF BF BD), as the runtime's own decoder makes it.
    Foreign foreign;
    foreign.value = [](pulley::NrbfWriter& w) { w.WriteObjectString(83, "caf\xC3"); };
    const std::vector<EventFields> fields = DecodeEventGraph(foreign.Write());
    ASSERT_EQ(fields.size(), 1u);
    ASSERT_EQ(fields[0].size(), 2u);
    EXPECT_EQ(fields[0][1].second, EventValue("caf\xEF\xBF\xBD"));
}

TEST(EventFileGraphReader, NamesTheMapOfARepeatedKey) {
    Foreign foreign;
    foreign.value = [](pulley::NrbfWriter& w) { w.WriteMemberPrimitiveBoolean(true); };
    std::string bytes = foreign.Write();
    // The second pair's key "n" (string 82) made a reference to the first key, "event_type".
    const std::string second = testing::Bytes().B(6).I32(82).Str("n").out;
    bytes.replace(bytes.find(second), second.size(), testing::Bytes().B(9).I32(80).out);
    try {
        DecodeEventGraph(bytes);
        FAIL();
    } catch (const pulley::NrbfFormatError& error) {
        EXPECT_STREQ(error.what(), "event file: map 40 holds the key 'event_type' twice");
    }
}

} // namespace
} // namespace Talvo::Kit::EventKit::event_file_detail
