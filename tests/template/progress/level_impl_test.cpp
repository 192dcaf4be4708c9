/*
 * Checks a level counter together with its store: the order in which a change raises events and
 * writes, what saved values turn into on loading, and what happens at the ends of the 32-bit
 * range. Store writes and subscribed events land in one journal, so a single list shows their
 * relative order. Tests about loading put the file text in place first, then build a store over it
 * and pass that store to Init.
 */
#include "engine/core/log.h"
#include "template/progress/level_impl.h"
#include "tests/template/progress/counter_test_support.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace Talvo::PrototypeTemplate {
namespace {

using ::testing::ElementsAre;

struct LevelTest : ::testing::Test {
    pulley::ScopedLogCapture log;
    testing::Journal journal;
    // Built from the journal, so it must stay declared after it: members are initialised in order
    // of declaration.
    testing::JournaledStore progress{journal};
    LevelImpl level{"demo_level"};

    // Events are journaled from this call on, so its place in a test decides what is seen. Called
    // before Init it would catch events of Init; called after the setup it leaves those of the
    // setup out.
    void Watch() {
        level.SubscribeOnLevelChanged(
            [this](std::int32_t l) { journal.Add("level " + std::to_string(l)); });
        level.SubscribeOnProgressionChanged([this](float p, float a) {
            journal.Add("progression " + std::to_string(p) + " " + std::to_string(a));
        });
    }
};

TEST_F(LevelTest, SetLevelRaisesThenStoresThenResetsTheProgression) {
    level.Init(progress.store.get());
    Watch();
    level.SetLevel(5);
    // The level event comes before the store entry, so a listener should take the new level from
    // its argument and not from the store. std::to_string prints a float with six decimals, hence
    // "0.000000".
    EXPECT_THAT(journal.entries, ElementsAre("level 5", "store Level_demo_level_level=5",
                                             "progression 0.000000 0.000000"));
    EXPECT_EQ(level.Level(), 5);
}

TEST_F(LevelTest, StartsAtZeroOnAnEmptyStoreAndWritesNothing) {
    Watch();
    level.Init(progress.store.get());
    EXPECT_EQ(level.Level(), 0);
    EXPECT_EQ(level.Progression(), 0.0f);
    EXPECT_TRUE(journal.entries.empty()) << "Init raises nothing and writes nothing";
    EXPECT_TRUE(progress.store->Entries().Empty());
}

TEST_F(LevelTest, ResetCurrentLevelOnlyResetsTheProgression) {
    level.Init(progress.store.get());
    level.SetLevel(2);
    level.SetProgression(0.5f, 7.0f);
    EXPECT_EQ(level.Progression(), 0.5f);
    // Drops the store entry left by SetLevel(2), so the list below holds what the reset alone
    // causes.
    journal.entries.clear();
    Watch();
    level.ResetCurrentLevel();
    EXPECT_THAT(journal.entries, ElementsAre("progression 0.000000 0.000000"));
    EXPECT_EQ(level.Level(), 2);
}

TEST_F(LevelTest, ProgressionIsPassedOnUnchecked) {
    Watch();
    // No Init has run, so this also shows that the progression needs no store. Neither number is
    // clamped on the way to the listener.
    level.SetProgression(1.5f, -2.0f);
    EXPECT_THAT(journal.entries, ElementsAre("progression 1.500000 -2.000000"));
}

TEST_F(LevelTest, TheGameLevelReachingThreeIsInTheSavedFile) {
    level.Init(progress.store.get());
    level.LevelUp();
    level.LevelUp();
    level.LevelUp();
    progress.store->SaveData();
    EXPECT_EQ(progress.data.Read("proto_demo_data.data"), R"({"Level_demo_level_level":3})");

    // The next run reads the 64-bit integer back and carries on from it.
    DataManagerImpl reloaded("proto_demo_data", progress.data.folder);
    LevelImpl next("demo_level");
    next.Init(&reloaded);
    EXPECT_EQ(next.Level(), 3);
    next.LevelUp();
    // The loaded value was a 64-bit integer; after LevelUp the store holds a 32-bit 4 under the
    // same key.
    EXPECT_EQ(reloaded.GetData("Level_demo_level_level"), pulley::StoreValue(std::int32_t{4}));
}

TEST_F(LevelTest, WorksInMemoryWithoutAStore) {
    // A null store is allowed: the counter then works from its own memory, and LevelUp and Reset
    // must not touch the store.
    level.Init(nullptr);
    level.LevelUp();
    level.Reset();
    EXPECT_EQ(level.Level(), 0);
}

TEST_F(LevelTest, ASavedLevelItCannotReadStartsAtZeroAndTheOtherKeysStay) {
    const struct {
        const char* value;
        const char* why;
    } cases[] = {
        {R"("abc")", "a string that is no number"},
        {"1e23", "a float far beyond the 32-bit range"},
        {"4000000000", "an integer beyond the 32-bit range"},
        {"-2147483649", "one below it"},
        {"false", "a boolean reads as 0 anyway"},
    };
    // Each round has its own folder, log capture and store, so warnings and ".corrupt" files
    // cannot carry over. The capture starts before the store is built and so covers loading as
    // well.
    for (const auto& c : cases) {
        testing::MemoryDataFolder data;
        // The second key stands for unrelated progress in the same file, which one bad level must
        // not take with it.
        const std::string text = std::string(R"({"Level_demo_level_level":)") + c.value +
                                 R"(,"Currency_demo_currency_value":7})";
        data.Put("proto_demo_data.data", text);
        pulley::ScopedLogCapture capture;
        DataManagerImpl store("proto_demo_data", data.folder);
        LevelImpl loaded("demo_level");
        EXPECT_NO_THROW(loaded.Init(&store)) << c.why;
        EXPECT_EQ(loaded.Level(), 0) << c.why;
        EXPECT_EQ(store.GetData("Currency_demo_currency_value"),
                  pulley::StoreValue(std::int64_t{7}))
            << c.why;
        // A boolean converts to 0 without an error, so this row is no damage: no warning is
        // expected, and the checks for a set-aside file do not apply.
        if (std::string(c.value) == "false") {
            EXPECT_EQ(capture.Count(pulley::LogLevel::Warning), 0u) << c.why;
            continue;
        }
        // The unusable entry leaves the store, while the full original text is kept in the
        // ".corrupt" file checked below.
        EXPECT_FALSE(store.HasData("Level_demo_level_level")) << c.why;
        ASSERT_EQ(capture.Count(pulley::LogLevel::Warning), 1u) << c.why;
        EXPECT_THAT(capture.Lines().back().text,
                    ::testing::HasSubstr("proto_demo_data.data: the value of key "
                                         "\"Level_demo_level_level\" cannot be used (cannot "
                                         "convert "))
            << c.why;
        EXPECT_EQ(data.Read("proto_demo_data.data.corrupt"), text) << c.why;
        // Counting goes on from 0, so the saved file ends with level 1 and the untouched 7.
        loaded.LevelUp();
        store.SaveData();
        EXPECT_EQ(data.Read("proto_demo_data.data"),
                  R"({"Currency_demo_currency_value":7,"Level_demo_level_level":1})")
            << c.why;
    }
}

TEST_F(LevelTest, LevelUpStopsAtTheTopOfTheRangeAndASetLevelStaysAsItIs) {
    level.Init(progress.store.get());
    level.SetLevel(2147483647);
    // Adding 1 to 2147483647 would overflow a signed 32-bit integer, which is undefined in C++, so
    // the counter must stay where it is.
    level.LevelUp();
    EXPECT_EQ(level.Level(), 2147483647) << "not the lowest negative number";
    EXPECT_EQ(progress.store->GetData("Level_demo_level_level"),
              pulley::StoreValue(std::int32_t{2147483647}));
    // The counter has no lower limit at 0: -7 is accepted, and LevelUp takes it to -6.
    level.SetLevel(-7);
    EXPECT_EQ(level.Level(), -7);
    level.LevelUp();
    EXPECT_EQ(level.Level(), -6);
}

} // namespace
} // namespace Talvo::PrototypeTemplate
