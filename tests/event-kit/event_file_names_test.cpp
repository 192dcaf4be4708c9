/*
 * Checks the type names used in event files from two sides. The class functions must return the
 * exact spelling a writer uses, compared with names the test samples put together by hand.
 * IsEventKitLibrary and NamesClass then decide which other spellings count as the same library or
 * class when a file is read.
 */
#include "event-kit/event_file_names.h"
#include "tests/event-kit/event_file_samples.h"

#include <gtest/gtest.h>

namespace Talvo::Kit::EventKit::event_file_detail {
namespace {

using testing::ComparerName;
using testing::DictionaryName;
using testing::ListName;
using testing::PairName;

TEST(EventFileNames, AreTheWritersSpelling) {
    // The names as the tests spell them out by hand.
    EXPECT_EQ(ListClass(), ListName());
    EXPECT_EQ(DictionaryClass(), DictionaryName());
    EXPECT_EQ(ComparerClass(), ComparerName());
    EXPECT_EQ(PairClass(), PairName());
    EXPECT_EQ(PairArrayClass(), PairName() + "[]");
    EXPECT_EQ(ComparerInterface(),
              "System.Collections.Generic.IEqualityComparer`1[[System.String, " +
                  testing::kMscorlib + "]]");
}

TEST(EventFileNames, KnowTheLibraryInItsAcceptedForms) {
    const std::string library = "com.talvo.kit.event-kit";
    EXPECT_TRUE(IsEventKitLibrary(testing::kLibrary));
    EXPECT_TRUE(IsEventKitLibrary(library));
    EXPECT_TRUE(
        IsEventKitLibrary(library + ", Version=1.2.3.4, Culture=neutral, PublicKeyToken=null"));
    EXPECT_FALSE(
        IsEventKitLibrary(library + ", Version=1.2.3, Culture=neutral, PublicKeyToken=null"));
    // A name that merely starts with the library's is refused, so the match has to cover the whole
    // text.
    EXPECT_FALSE(IsEventKitLibrary("com.talvo.kit.event-kit2"));
    EXPECT_FALSE(IsEventKitLibrary(testing::kMscorlib));
    // A stray byte that is not valid UTF-8 after the name is refused as well.
    EXPECT_FALSE(IsEventKitLibrary("com.talvo.kit.event-kit\xC3"));
}

TEST(EventFileNames, AcceptTheFormsTheRuntimeMayWrite) {
    const std::string library = "com.talvo.kit.event-kit";
    // Each row compares a name with the canonical one. The library may be given by its short name
    // or with another four-part version of at most five digits a part, so 12345 passes and 123456
    // does not. A different culture is refused, and mscorlib does not get the same freedom: its
    // short name passes, another version does not. The last row is a well-formed name that belongs
    // to another class.
    const struct {
        std::string name;
        const std::string& canonical;
        bool accepted;
        const char* why;
    } cases[] = {
        {DictionaryName("mscorlib"), DictionaryClass(), true, "mscorlib's short name"},
        {ListName(library), ListClass(), true, "the library's short name"},
        {ListName(library + ", Version=1.2.3.4, Culture=neutral, PublicKeyToken=null"), ListClass(),
         true, "another version"},
        {ListName(library + ", Version=12345.0.0.1, Culture=neutral, PublicKeyToken=null"),
         ListClass(), true, "five digits a part"},
        {ListName(library + ", Version=123456.0.0.1, Culture=neutral, PublicKeyToken=null"),
         ListClass(), false, "six digits"},
        {ListName(library + ", Version=1.2.3, Culture=neutral, PublicKeyToken=null"), ListClass(),
         false, "three parts"},
        {ListName(library + ", Version=1.2.3.4, Culture=fr, PublicKeyToken=null"), ListClass(),
         false, "another culture"},
        {DictionaryName("mscorlib, Version=2.0.0.0"), DictionaryClass(), false, "another mscorlib"},
        {PairName(), DictionaryClass(), false, "another class"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(NamesClass(c.name, c.canonical), c.accepted) << c.why << ": " << c.name;
    }
}

} // namespace
} // namespace Talvo::Kit::EventKit::event_file_detail
