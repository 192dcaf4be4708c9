/*
 * Pins down which byte sequences count as well-formed UTF-8 and how many replacement characters
 * stand in for the malformed ones.
 */
#include "engine/core/utf8.h"

#include <gtest/gtest.h>

namespace pulley {
namespace {

TEST(IsValidUtf8, AcceptsWellFormedTextOnly) {
    EXPECT_TRUE(IsValidUtf8(""));
    EXPECT_TRUE(IsValidUtf8("ascii"));
    EXPECT_TRUE(IsValidUtf8("\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80")); // é € 😀
    EXPECT_TRUE(IsValidUtf8("\xF4\x8F\xBF\xBF"));                     // U+10FFFF
    EXPECT_FALSE(IsValidUtf8("\x80"));                                // stray continuation
    EXPECT_FALSE(IsValidUtf8("\xC3"));                                // truncated
    // These bytes would decode to U+007F, which fits in one byte; the longer spelling is refused.
    EXPECT_FALSE(IsValidUtf8("\xC1\xBF"));                            // overlong
    EXPECT_FALSE(IsValidUtf8("\xE0\x80\xAF"));                        // overlong
    EXPECT_FALSE(IsValidUtf8("\xED\xA0\x80"));                        // surrogate U+D800
    EXPECT_FALSE(IsValidUtf8("\xF4\x90\x80\x80"));                    // past U+10FFFF
    EXPECT_FALSE(IsValidUtf8("\xFF"));
}

TEST(ReplaceInvalidUtf8, ReplacesEachBrokenSequenceOnce) {
    // The UTF-8 encoding of U+FFFD, the replacement character.
    const std::string kFffd = "\xEF\xBF\xBD";
    EXPECT_EQ(ReplaceInvalidUtf8("ok \xC3\xA9"), "ok \xC3\xA9");
    // The literal is split because a hex escape takes in every hex digit that follows, so an
    // unbroken one would read the b as part of the escape.
    EXPECT_EQ(ReplaceInvalidUtf8("a\xFF"
                                 "b"),
              "a" + kFffd + "b");
    // The two bytes begin one valid sequence, so they share a single replacement; stray
    // continuations belong to no sequence and get one each.
    EXPECT_EQ(ReplaceInvalidUtf8("a\xE2\x82"), "a" + kFffd) << "a truncated 3-byte sequence";
    EXPECT_EQ(ReplaceInvalidUtf8("\x80\x80"), kFffd + kFffd) << "two stray continuations";
}

} // namespace
} // namespace pulley
