/*
 * Runs the same tests over two perk classes, so both must agree on values, costs, limits and the
 * handling of saved levels. The fixture builds the perk under test from one set of numbers and
 * journals level events and store writes in a single list. The classes save under different keys,
 * so the shared tests ask the perk for its key, and a separate test pins both spellings.
 */
#include "engine/core/log.h"
#include "template/progress/perk_impl.h"
#include "template/progress/perk_so_impl.h"
#include "tests/template/progress/counter_test_support.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace Talvo::PrototypeTemplate {
namespace {

using ::testing::ElementsAre;

// Base value 1.0, 0.5 per level, base cost 100, 50 per level, at most level 5.
template <class P>
P Speed() {
    return P("Speed", 1.0f, 0.5f, 100, 50, 5);
}

// The tests reach these members through `this->`, because the base class depends on the type
// parameter and plain names are not looked up in it.
template <class P>
struct PerkTest : ::testing::Test {
    pulley::ScopedLogCapture log;
    testing::Journal journal;
    testing::JournaledStore progress{journal};
    P perk = Speed<P>();

    void Watch() {
        perk.SubscribeOnPerkLevelChanged(
            [this](std::int32_t level) { journal.Add("level " + std::to_string(level)); });
    }
};

using PerkTypes = ::testing::Types<PerkImpl, PerkSOImpl>;
// Instantiates each TYPED_TEST below once for each class in the list; inside a test, TypeParam is
// that class.
TYPED_TEST_SUITE(PerkTest, PerkTypes);

TYPED_TEST(PerkTest, ValueAndCostGrowLinearly) {
    this->perk.Init(nullptr);
    EXPECT_EQ(this->perk.Value(), 1.0f);
    EXPECT_EQ(this->perk.Cost(), 100);
    this->perk.SetLevel(3);
    EXPECT_EQ(this->perk.Value(), 2.5f); // 1.0 + 0.5 * 3
    EXPECT_EQ(this->perk.Cost(), 250);   // 100 + 3 * 50
    this->perk.SetLevel(5);
    // Already at the maximum of 5, so this must leave the level alone.
    this->perk.LevelUp();
    EXPECT_EQ(this->perk.Level(), 5);
    EXPECT_TRUE(this->perk.IsMaxLevel());
}

TYPED_TEST(PerkTest, ALevelAboveTheMaximumBecomesTheMaximum) {
    this->perk.Init(nullptr);
    this->Watch();
    this->perk.SetLevel(9);
    this->perk.LevelUp();
    // SetLevel(9) is cut to 5, and LevelUp from 5 stays at 5. Both raise the event, so a listener
    // can get the same level twice.
    EXPECT_THAT(this->journal.entries, ElementsAre("level 5", "level 5"))
        << "raised again at the maximum";
}

TYPED_TEST(PerkTest, InitOnAnEmptyStoreWritesLevelZeroAndRaises) {
    // Subscribed before Init, so the event raised by Init is caught; it comes before the write.
    this->Watch();
    this->perk.Init(this->progress.store.get());
    const std::string key = this->perk.LevelKey();
    EXPECT_THAT(this->journal.entries, ElementsAre("level 0", "store " + key + "=0"));
}

TYPED_TEST(PerkTest, ASavedLevelAboveTheMaximumIsBroughtDownAndWrittenBack) {
    // 8 is over the maximum of 5. The file has to exist before the store below is built on it.
    this->progress.data.Put("proto_demo_data.data", "{\"" + this->perk.LevelKey() + "\":8}");
    DataManagerImpl store("proto_demo_data", this->progress.data.folder);
    this->perk.Init(&store);
    EXPECT_EQ(this->perk.Level(), 5);
    // Checks the store as well as the perk: the corrected 5 must replace the 8, or the store would
    // keep a level the perk does not have.
    EXPECT_EQ(store.GetData(this->perk.LevelKey()), pulley::StoreValue(std::int32_t{5}));
}

TYPED_TEST(PerkTest, ANegativeLevelIsRefusedAndChangesNothing) {
    this->perk.Init(this->progress.store.get());
    // Starting from 2 tells "unchanged" apart from "reset to 0".
    this->perk.SetLevel(2);
    this->Watch();
    // Removes the store entries made by Init and SetLevel(2), so an empty journal means the
    // refused call did nothing.
    this->journal.entries.clear();
    try {
        this->perk.SetLevel(-1);
        // Reached only if SetLevel did not throw.
        FAIL();
    } catch (const std::invalid_argument& error) {
        EXPECT_STREQ(error.what(), "Cannot set a negative level for the perk Speed");
    }
    EXPECT_EQ(this->perk.Level(), 2);
    EXPECT_TRUE(this->journal.entries.empty());
}

TYPED_TEST(PerkTest, ASavedLevelItCannotUseIsSetAsideAndStartsAtZero) {
    // A negative level would be refused by SetLevel at every start: it is damage, like a string.
    for (const std::string value : {"-3", "\"fast\""}) {
        testing::MemoryDataFolder data;
        const std::string text = "{\"" + this->perk.LevelKey() + "\":" + value + "}";
        data.Put("proto_demo_data.data", text);
        DataManagerImpl store("proto_demo_data", data.folder);
        // The log and the perk belong to the fixture and are used again in the second round, so
        // the count starts over and Init gets the new store.
        this->log.Clear();
        EXPECT_NO_THROW(this->perk.Init(&store)) << value;
        EXPECT_EQ(this->perk.Level(), 0) << value;
        EXPECT_EQ(store.GetData(this->perk.LevelKey()), pulley::StoreValue(std::int32_t{0}));
        EXPECT_EQ(data.Read("proto_demo_data.data.corrupt"), text) << value;
        ASSERT_EQ(this->log.Count(pulley::LogLevel::Warning), 1u) << value;
        // The string fails earlier, when it is converted to a number, so this reason is expected
        // for the negative level alone.
        if (value == "-3") {
            EXPECT_THAT(this->log.Lines().back().text,
                        ::testing::HasSubstr("(a perk level is 0 or more, not -3)"));
        }
    }
}

TYPED_TEST(PerkTest, TheCostStopsAtTheTopOfTheRange) {
    TypeParam perk("Big", 1.0f, 1.0f, 100, 1000000000, 5);
    perk.Init(nullptr);
    perk.SetLevel(3);
    // 100 + 3 * 1000000000 is 3000000100, more than a 32-bit integer holds, so the cost is capped
    // at 2147483647.
    EXPECT_EQ(perk.Cost(), 2147483647) << "100 + 3 * 1e9 is no negative price";
}

TYPED_TEST(PerkTest, ResetGoesBackToZero) {
    this->perk.Init(nullptr);
    this->perk.SetLevel(4);
    this->perk.Reset();
    EXPECT_EQ(this->perk.Level(), 0);
    EXPECT_FALSE(this->perk.IsMaxLevel());
}

TEST(PerkKeys, TheTwoClassesSaveTheSameNameUnderDifferentKeys) {
    // These strings are where players' saved levels are found. Changing one would make existing
    // levels unreadable under the new key.
    EXPECT_EQ(Speed<PerkImpl>().LevelKey(), "Perks_speed_level");
    EXPECT_EQ(Speed<PerkSOImpl>().LevelKey(), "speed_level");
}

TEST(PerkSOImpl, DeclaresItsAuthoredFields) {
    pulley::FieldTable<PerkSOImpl> fields;
    PerkSOImpl::Describe(fields);
    // The names are compared as one joined string, so their order counts too.
    EXPECT_EQ(fields.Names(), "_perkName, _baseValue, _valuePerLevel, _baseCost, _costPerLevel, "
                              "_maxLevel");
}

} // namespace
} // namespace Talvo::PrototypeTemplate
