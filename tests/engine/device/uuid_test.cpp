/*
 * Checks UUID text output, the stamping of version 4 bits and the random generator. Stamping is
 * tested on fixed bytes so that its exact output can be compared, while random identifiers are
 * checked only for form and distinctness.
 */
#include "engine/device/uuid.h"

#include <gtest/gtest.h>

#include <regex>
#include <set>

namespace pulley {
namespace {

TEST(Uuid, WritesTheUsualTextForm) {
    Uuid::Bytes bytes{0x0f, 0x8f, 0xad, 0x5b, 0xd9, 0xcb, 0x46, 0x9f,
                      0xa1, 0x65, 0x70, 0x86, 0x77, 0x28, 0x95, 0x0e};
    EXPECT_EQ(Uuid(bytes).ToString(), "0f8fad5b-d9cb-469f-a165-70867728950e");
    EXPECT_EQ(Uuid().ToString(), "00000000-0000-0000-0000-000000000000");
}

TEST(Uuid, Version4SetsOnlyTheVersionAndVariantBits) {
    Uuid::Bytes ones;
    ones.fill(0xFF);
    // Byte 6 keeps its low nibble under version 4; byte 8 keeps its low six bits under variant 10.
    EXPECT_EQ(Uuid::Version4FromRandomBytes(ones).ToString(),
              "ffffffff-ffff-4fff-bfff-ffffffffffff");
    // Zero bytes show which bits are forced on: byte 6 becomes 40 and byte 8 becomes 80. The
    // all-ones case above shows which are forced off.
    EXPECT_EQ(Uuid::Version4FromRandomBytes(Uuid::Bytes{}).ToString(),
              "00000000-0000-4000-8000-000000000000");
}

TEST(Uuid, NewRandomGivesDistinctVersion4Identifiers) {
    // The fourth group starts with 8, 9, a or b because its top two bits are 10 and the next two
    // are random.
    const std::regex form("[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}");
    std::set<std::string> seen;
    for (int i = 0; i < 200; ++i) {
        const Uuid uuid = Uuid::NewRandom();
        EXPECT_EQ(uuid.Version(), 4);
        const std::string text = uuid.ToString();
        EXPECT_TRUE(std::regex_match(text, form)) << text;
        seen.insert(text);
    }
    EXPECT_EQ(seen.size(), 200u) << "122 random bits never repeat in 200 draws";
}

} // namespace
} // namespace pulley
