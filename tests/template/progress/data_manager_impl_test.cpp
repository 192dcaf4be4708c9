/*
 * These tests check a key-value store that keeps its entries in memory and saves them as a JSON
 * file. The constructor reads the file, SetData changes only memory, and SaveData writes the whole
 * table. Tests build several stores on one memory folder to play successive runs of a program,
 * with the file as the only thing carried over. The memory file system can also fail a chosen
 * operation, run full, turn read-only or crash, which shows what remains of the old and new text.
 * Captured log lines are compared as well, often word for word.
 */
#include "base-kit/Utils/precondition.h"
#include "engine/core/log.h"
#include "template/progress/data_manager_impl.h"
#include "tests/template/progress/store_test_support.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>

namespace Talvo::PrototypeTemplate {
namespace {

using pulley::LogLevel;
using pulley::LogLine;
using pulley::StoreValue;
using ::testing::HasSubstr;

const std::string kPath = "/data/proto_demo_data.data";

struct DataManagerTest : ::testing::Test {
    testing::MemoryDataFolder data;
    pulley::ScopedLogCapture log;

    // A second call on the same name acts like a restart: the new store knows only what is in the
    // folder.
    DataManagerImpl Store(const std::string& name = "proto_demo_data") {
        return DataManagerImpl(name, data.folder);
    }
    // Info messages are wrapped in a colour tag, while warnings and errors are logged as plain
    // text, so those are spelled out in the tests.
    static std::string Info(const std::string& text) {
        return "<color=#18E6F1FF>[TALVO][DataManager] " + text + "</color>";
    }
};

TEST_F(DataManagerTest, SavesAndLoadsTheProgressStore) {
    // The game's progress store at level 4 with 120 coins.
    {
        DataManagerImpl store = Store();
        store.SetData("Level_demo_level_level", std::int32_t{4});
        store.SetData("Currency_demo_currency_value", std::int32_t{120});
        store.SaveData();
    }
    EXPECT_EQ(data.Read("proto_demo_data.data"),
              R"({"Level_demo_level_level":4,"Currency_demo_currency_value":120})");

    DataManagerImpl reloaded = Store();
    // The JSON text holds no integer width, so readers have to convert, as the next check does,
    // instead of expecting the kind that was set.
    EXPECT_EQ(reloaded.GetData("Level_demo_level_level"), StoreValue(std::int64_t{4}))
        << "a 32-bit integer comes back as a 64-bit one";
    EXPECT_EQ(pulley::ConvertToInt32(reloaded.GetData("Currency_demo_currency_value")), 120);
    EXPECT_EQ(log.Lines(), (std::vector<LogLine>{
                               {LogLevel::Info, Info("File saved at " + kPath)},
                               {LogLevel::Info, Info("File loaded at " + kPath)},
                           }));
}

TEST_F(DataManagerTest, WritesTheHapticsFileOfAPlayerWhoSwitchedThemOff) {
    DataManagerImpl store = Store("haptics_data");
    store.SetData("haptics_on", false);
    store.SaveData();
    EXPECT_EQ(data.Read("haptics_data.data"), R"({"haptics_on":false})");
}

TEST_F(DataManagerTest, ANameWithNoFileStartsEmptyLogsNothingAndCreatesNothing) {
    DataManagerImpl store = Store();
    EXPECT_FALSE(store.HasData("anything"));
    EXPECT_TRUE(store.Entries().Empty());
    EXPECT_TRUE(log.Lines().empty());
    EXPECT_EQ(data.Read("proto_demo_data.data"), std::nullopt);
    store.SaveData();
    // Saving an empty table still creates the file, since there is no earlier text that it could
    // equal.
    EXPECT_EQ(data.Read("proto_demo_data.data"), "{}");
}

TEST_F(DataManagerTest, AWholeFloatIsWrittenWithAFractionAndReadBackAsAFloat) {
    {
        DataManagerImpl store = Store("protoTimeManager_data");
        store.SetData("total_app_time", 42.0f);
        store.SetData("total_played_time", 1e-5f);
        store.SaveData();
    }
    // The ".0" is what marks 42 as a float; a bare 42 would come back as an integer. The small
    // value is written in the float's own short form, not with the digits it gains when widened to
    // a double.
    EXPECT_EQ(data.Read("protoTimeManager_data.data"),
              R"({"total_app_time":42.0,"total_played_time":1E-05})");
    // Copied by value because the store is a temporary that is gone at the end of this statement.
    const StoreValue time = Store("protoTimeManager_data").GetData("total_app_time");
    EXPECT_EQ(time.Kind(), pulley::StoreValueKind::Float64);
    EXPECT_EQ(pulley::ConvertToFloat32(time), 42.0f);
}

TEST_F(DataManagerTest, ANullValueIsAbsentForHasAndGetButCanBeRemoved) {
    data.Put("proto_demo_data.data", R"({"gone":null,"kept":1})");
    DataManagerImpl store = Store();
    EXPECT_FALSE(store.HasData("gone"));
    EXPECT_THROW(store.GetData("gone"), DataManagerError);
    // A null entry is still in the table although HasData and GetData treat it as missing. The
    // first removal therefore finds it, and the second has nothing left to remove.
    EXPECT_NO_THROW(store.RemoveData("gone"));
    EXPECT_THROW(store.RemoveData("gone"), DataManagerError);
    store.SaveData();
    EXPECT_EQ(data.Read("proto_demo_data.data"), R"({"kept":1})");
}

TEST_F(DataManagerTest, MissingKeyMessagesNameTheStoreDirectlyBeforeDataManager) {
    DataManagerImpl store = Store("haptics_data");
    // A try block instead of EXPECT_THROW, because the exact message is checked too. FAIL ends the
    // test if nothing is thrown.
    try {
        store.GetData("haptics_on");
        FAIL();
    } catch (const DataManagerError& error) {
        EXPECT_STREQ(error.what(), "The haptics_dataDataManager does not contains this key. Use "
                                   "HasData() method before calling GetData()");
    }
    try {
        store.RemoveData("haptics_on");
        FAIL();
    } catch (const DataManagerError& error) {
        EXPECT_STREQ(error.what(), "The haptics_dataDataManager does not contains this key");
    }
}

TEST_F(DataManagerTest, SetDataRaisesOnDataSetEveryTimeAndWritesNothing) {
    DataManagerImpl store = Store();
    std::vector<std::pair<std::string, StoreValue>> raised;
    const auto id = store.SubscribeOnDataSet(
        [&](const std::string& key, const StoreValue& value) { raised.emplace_back(key, value); });
    store.SetData("k", 1);
    store.SetData("k", 1);
    EXPECT_EQ(raised.size(), 2u) << "an equal value raises again";
    EXPECT_EQ(raised[1], (std::pair<std::string, StoreValue>("k", 1)));
    EXPECT_EQ(data.Read("proto_demo_data.data"), std::nullopt);
    EXPECT_TRUE(store.UnsubscribeOnDataSet(id));
    store.SetData("k", 2);
    EXPECT_EQ(raised.size(), 2u);
}

TEST_F(DataManagerTest, KeysAreCaseSensitive) {
    DataManagerImpl store = Store();
    store.SetData("Key", 1);
    EXPECT_TRUE(store.HasData("Key"));
    EXPECT_FALSE(store.HasData("key"));
}

TEST_F(DataManagerTest, RefusesValuesTheFileCouldNotHold) {
    // Values are checked when they are set, not when they are saved, so a bad one cannot spoil a
    // later save of all the others. JSON has no form for NaN or infinity, and the two byte strings
    // are not valid UTF-8, once as a value and once as a key.
    DataManagerImpl store = Store();
    EXPECT_THROW(store.SetData("k", StoreValue()), Kit::BaseKit::Utils::NullArgumentError);
    EXPECT_THROW(store.SetData("k", std::nanf("")), std::invalid_argument);
    EXPECT_THROW(store.SetData("k", std::numeric_limits<double>::infinity()),
                 std::invalid_argument);
    EXPECT_THROW(store.SetData("k", "\xff"), std::invalid_argument);
    EXPECT_THROW(store.SetData("\xC3", 1), std::invalid_argument);
    EXPECT_TRUE(store.Entries().Empty());
}

TEST_F(DataManagerTest, RefusesANameThatIsNotABareFileName) {
    // The last name is given its length of 3 because the constructor would otherwise stop at the
    // zero byte and yield the acceptable name "a".
    for (const std::string& bad :
         {std::string(), std::string("../x"), std::string("a/b"), std::string("a\0b", 3)}) {
        EXPECT_THROW(DataManagerImpl(bad, data.folder), std::invalid_argument);
    }
}

TEST_F(DataManagerTest, DeleteSaveKeepsTheTable) {
    DataManagerImpl store = Store();
    // Deleting before anything was saved must be harmless and leave the store usable.
    store.DeleteSave();
    store.SetData("k", true);
    store.SaveData();
    store.SetData("k", false);
    store.SaveData();
    // After the second save the temporary file holds the text of the first. Deleting only the main
    // file would leave the player's old values on disk, so DeleteSave has to remove both.
    ASSERT_EQ(data.Read("proto_demo_data.data.tmp"), R"({"k":true})") << "the old version kept";
    log.Clear();
    store.DeleteSave();
    EXPECT_EQ(data.Read("proto_demo_data.data"), std::nullopt);
    EXPECT_EQ(data.Read("proto_demo_data.data.tmp"), std::nullopt) << "no value left behind";
    EXPECT_TRUE(store.HasData("k")) << "the table in memory is untouched";
    // Here the temporary file exists without a main file. It still has to go, although the log
    // reports that there was no save file to delete.
    data.Put("proto_demo_data.data.tmp", R"({"k":true})"); // a save cut short before its rename
    store.DeleteSave();
    EXPECT_EQ(data.Read("proto_demo_data.data.tmp"), std::nullopt) << "nor without the file";
    EXPECT_EQ(log.Lines(), (std::vector<LogLine>{
                               {LogLevel::Info, Info("File deleted at " + kPath)},
                               {LogLevel::Info, Info("No save file to delete")},
                           }));
    // The table did not change since the last save, but the deletion means its text is no longer
    // on disk, so it has to be written.
    store.SaveData();
    EXPECT_EQ(data.Read("proto_demo_data.data"), R"({"k":false})")
        << "a later save writes every entry again";
}

TEST_F(DataManagerTest, ADamagedFileIsMovedAsideAndTheStoreStartsEmpty) {
    const struct {
        std::string bytes;
        const char* why;
    } cases[] = {
        {"{\"Level_demo_level_level\":4,\"Curr", "truncated by a crash mid-write"},
        {std::string(64, '\0'), "zero-filled by a power cut"},
        {"", "empty"},
        {"\x89PNG garbage", "not JSON at all"},
        {"[4,120]", "JSON but not an object"},
    };
    for (const auto& c : cases) {
        // Each case gets its own folder and log capture, so the copy and the single error line
        // belong to that case alone.
        testing::MemoryDataFolder fresh;
        fresh.Put("proto_demo_data.data", c.bytes);
        pulley::ScopedLogCapture capture;
        DataManagerImpl store("proto_demo_data", fresh.folder);
        EXPECT_TRUE(store.Entries().Empty()) << c.why;
        EXPECT_EQ(fresh.Read("proto_demo_data.data"), std::nullopt) << c.why;
        // The copy must match byte for byte, zero bytes included. An existing file of length zero
        // counts as damaged too, unlike a file that does not exist.
        EXPECT_EQ(fresh.Read("proto_demo_data.data.corrupt"), c.bytes) << "nothing is lost";
        ASSERT_EQ(capture.Lines().size(), 1u) << c.why;
        EXPECT_EQ(capture.Lines()[0].level, LogLevel::Error);
        EXPECT_THAT(capture.Lines()[0].text, HasSubstr("[TALVO][DataManager] Save file at " +
                                                       kPath + " cannot be loaded ("));
        EXPECT_THAT(capture.Lines()[0].text,
                    HasSubstr("); moved aside to " + kPath + ".corrupt, the store starts empty"));
        // The old path is free after the move, so the store can save normally in the same run.
        store.SetData("Level_demo_level_level", 1);
        store.SaveData();
        EXPECT_EQ(fresh.Read("proto_demo_data.data"), R"({"Level_demo_level_level":1})");
    }
}

TEST_F(DataManagerTest, AFileThatCannotBeReadIsMovedAsideToo) {
    data.Put("proto_demo_data.data", R"({"a":1})");
    // Must be set before the store is built, since the constructor does the reading. Only that one
    // operation fails, so the move that follows works and the contents survive.
    data.files.FailOperation(1); // the first operation of the constructor reads the file
    DataManagerImpl store = Store();
    EXPECT_TRUE(store.Entries().Empty());
    EXPECT_EQ(data.Read("proto_demo_data.data.corrupt"), R"({"a":1})");
    EXPECT_EQ(log.Lines().at(0).text, "[TALVO][DataManager] Save file at " + kPath +
                                          " cannot be loaded (cannot read '" + kPath +
                                          "': Input/output error); moved aside to " + kPath +
                                          ".corrupt, the store starts empty");
}

TEST_F(DataManagerTest, ADamagedFileThatCannotBeMovedIsNeverOverwritten) {
    data.Put("proto_demo_data.data", "{broken");
    // A read-only folder blocks the rename, so the damaged file stays at the path the store would
    // save to.
    data.files.SetReadOnly(testing::kDataFolder, true);
    DataManagerImpl store = Store();
    EXPECT_TRUE(store.Entries().Empty());
    EXPECT_THAT(log.Lines().at(0).text, HasSubstr("nor moved aside"));
    store.SetData("k", 1);
    // The save does not throw because the store was built with the default failure mode. The
    // damaged bytes are the only copy, so writing over them would lose them.
    EXPECT_NO_THROW(store.SaveData());
    EXPECT_EQ(data.Read("proto_demo_data.data"), "{broken");
    EXPECT_THAT(log.Lines().back().text, HasSubstr("cannot be written (cannot rename"));

    data.files.SetReadOnly(testing::kDataFolder, false);
    // Once the folder is writable, a save first moves the damaged file aside and then writes the
    // table; both files are checked below.
    store.SaveData();
    EXPECT_EQ(data.Read("proto_demo_data.data.corrupt"), "{broken");
    EXPECT_EQ(data.Read("proto_demo_data.data"), R"({"k":1})");
}

TEST_F(DataManagerTest, AnUnwritableSaveFailsAndLeavesTableAndFileAsTheyWere) {
    data.Put("proto_demo_data.data", R"({"k":1})");
    // In Throw mode the caller gets the file error. Failure must be clean on both sides: the table
    // keeps the new 2 and the file the old 1.
    DataManagerImpl store("proto_demo_data", data.folder, DataManagerImpl::SaveFailure::Throw);
    store.SetData("k", 2);
    data.files.SetReadOnly(testing::kDataFolder, true);
    EXPECT_THROW(store.SaveData(), pulley::FileError);
    EXPECT_EQ(store.GetData("k"), StoreValue(2));
    EXPECT_EQ(data.Read("proto_demo_data.data"), R"({"k":1})");
    data.files.SetReadOnly(testing::kDataFolder, false);
    // A full disk fails at a different step from a read-only folder, so the old text is checked
    // again after it.
    data.files.SetFull(true);
    EXPECT_THROW(store.SaveData(), pulley::FileError) << "a full disk";
    EXPECT_EQ(data.Read("proto_demo_data.data"), R"({"k":1})");
}

TEST_F(DataManagerTest, ASaveFailingAtAnyOperationLeavesTheOldTextOrTheNew) {
    const std::string oldText = R"({"Level_demo_level_level":3})";
    const std::string newText = R"({"Level_demo_level_level":4})";
    bool completed = false;
    std::size_t n = 1;
    // Each round makes the save's n-th operation fail, starting at 1, until a save finishes before
    // reaching operation n. The limit of 100 stops the loop if that never happens.
    for (; !completed && n < 100; ++n) {
        // A fresh folder per round, so each save starts from the same old text and an earlier
        // failure has no influence.
        testing::MemoryDataFolder fresh;
        fresh.Put("proto_demo_data.data", oldText);
        pulley::ScopedLogCapture capture;
        DataManagerImpl store("proto_demo_data", fresh.folder, DataManagerImpl::SaveFailure::Throw);
        store.SetData("Level_demo_level_level", std::int32_t{4});

        const std::size_t before = fresh.files.OperationCount();
        fresh.files.FailOperation(n);
        try {
            store.SaveData();
            // A save may return normally although operation n failed. The count is then at least
            // n, so completed stays false and the loop goes on.
            completed = fresh.files.OperationCount() - before < n; // the failure was never reached
        } catch (const pulley::FileError&) {
            EXPECT_EQ(store.GetData("Level_demo_level_level"), StoreValue(std::int32_t{4}))
                << "the table is unchanged";
        }
        // A failure that was not reached would otherwise still be pending when the file is read
        // below.
        fresh.files.CancelFailure();
        const auto now = fresh.Read("proto_demo_data.data");
        EXPECT_TRUE(now == oldText || now == newText) << "operation " << n << ": " << *now;
        // The earlier check reads what a running program sees. After the crash only content that
        // had become durable counts, so a rename done before the data was synced would show up
        // here.
        fresh.files.SimulateCrash();
        const auto afterCrash = fresh.files.DurableContent(kPath);
        EXPECT_TRUE(afterCrash == oldText || afterCrash == newText)
            << "operation " << n << " then a crash";
    }
    EXPECT_TRUE(completed);
    // The loop raises n once more after the completing round, so a save of four operations ends
    // with n at 6.
    EXPECT_GE(n, 6u) << "a save takes several operations (open, write, sync, close, rename...)";
}

TEST_F(DataManagerTest, AnUnwritableSaveKeepsTheValuesInMemoryAndWarnsOnceUntilItWorks) {
    data.Put("proto_demo_data.data", R"({"k":1})");
    DataManagerImpl store = Store();
    store.SetData("k", 2);
    log.Clear();
    data.files.SetFull(true);
    // Three failing saves in a row, so a warning for each one would give three lines instead of
    // the single line expected below.
    for (int i = 0; i < 3; ++i) {
        EXPECT_NO_THROW(store.SaveData()) << "a full disk must not stop a level";
    }
    EXPECT_EQ(log.Lines(),
              (std::vector<LogLine>{
                  {LogLevel::Warning, "[TALVO][DataManager] Save file at " + kPath +
                                          " cannot be written (cannot "
                                          "write '" +
                                          kPath +
                                          ".tmp': No space left on device); its values are kept in "
                                          "memory for this run and every later save tries again"}}))
        << "one warning for the file, not one a save";
    EXPECT_EQ(store.GetData("k"), StoreValue(2));
    EXPECT_EQ(data.Read("proto_demo_data.data"), R"({"k":1})");

    data.files.SetFull(false);
    store.SaveData();
    EXPECT_EQ(data.Read("proto_demo_data.data"), R"({"k":2})") << "the next save tries again";
    log.Clear();
    data.files.SetReadOnly(testing::kDataFolder, true);
    // A new value is needed: the last save wrote 2, and a save of unchanged text would touch no
    // file and so could not fail.
    store.SetData("k", 3);
    store.SaveData();
    store.SaveData();
    EXPECT_EQ(log.Count(LogLevel::Warning), 1u) << "failing again after a success warns again";
}

TEST_F(DataManagerTest, ASaveOfTheTextTheFileHoldsWritesNothing) {
    data.Put("proto_demo_data.data", R"({"Level_demo_level_level":3})");
    DataManagerImpl store = Store();
    // Runs one save and returns how many file operations it took; 0 means the save was skipped
    // altogether.
    const auto operationsOfASave = [&] {
        const std::size_t before = data.files.OperationCount();
        store.SaveData();
        return data.files.OperationCount() - before;
    };
    EXPECT_EQ(operationsOfASave(), 0u) << "the bytes it read";
    // The loaded 3 is a 64-bit integer and this one is not, yet both give the same JSON. It is the
    // text that decides, not the kind of the value.
    store.SetData("Level_demo_level_level", 3);
    EXPECT_EQ(operationsOfASave(), 0u) << "the same value set again";
    store.SetData("Level_demo_level_level", 4);
    EXPECT_GT(operationsOfASave(), 0u);
    EXPECT_EQ(data.Read("proto_demo_data.data"), R"({"Level_demo_level_level":4})");
    EXPECT_EQ(operationsOfASave(), 0u) << "the bytes it wrote";
    EXPECT_EQ(log.Lines().back().text, Info("File saved at " + kPath));

    store.SetData("Level_demo_level_level", 5);
    data.files.FailOperation(6); // the save's rename: the file keeps 4
    store.SaveData();
    // The file still holds 4, so this table matches the last text known to be written. A failed
    // save may leave either text behind, so the store must forget what it knew and write again.
    store.SetData("Level_demo_level_level", 4);
    EXPECT_GT(operationsOfASave(), 0u) << "after a failure the file's bytes are not known";

    store.DeleteSave();
    EXPECT_GT(operationsOfASave(), 0u) << "a deleted file is written again";
    EXPECT_EQ(data.Read("proto_demo_data.data"), R"({"Level_demo_level_level":4})");
}

TEST_F(DataManagerTest, AValueItsReaderCannotUseIsSetAsideWithACopyOfTheFile) {
    const std::string text = R"({"Level_demo_level_level":"abc","Currency_demo_currency_value":9})";
    data.Put("proto_demo_data.data", text);
    DataManagerImpl store = Store();
    log.Clear();
    // Called by a reader that finds a value it cannot convert. The entry leaves the table in
    // memory, and the loaded file is copied before a later save drops the value from disk.
    store.SetAsideDamagedValue("Level_demo_level_level", "not a number");
    EXPECT_FALSE(store.HasData("Level_demo_level_level")) << "it reads as absent";
    EXPECT_EQ(store.GetData("Currency_demo_currency_value"), StoreValue(std::int64_t{9}));
    EXPECT_EQ(data.Read("proto_demo_data.data.corrupt"), text);
    EXPECT_EQ(data.Read("proto_demo_data.data"), text) << "the file itself stays until a save";
    EXPECT_EQ(log.Lines(), (std::vector<LogLine>{
                               {LogLevel::Warning,
                                "[TALVO][DataManager] Save file at " + kPath +
                                    ": the value of key \"Level_demo_level_level\" cannot be "
                                    "used (not a number); the key reads as absent, so it starts "
                                    "from its default; a copy of the file is kept at " +
                                    kPath + ".corrupt"}}));

    store.SaveData();
    EXPECT_EQ(data.Read("proto_demo_data.data"), R"({"Currency_demo_currency_value":9})");
    store.SetAsideDamagedValue("Currency_demo_currency_value", "too much");
    // The file on disk has lost the level key by now. Copying it again would replace the only
    // record of the first damaged value, so the earlier copy is kept.
    EXPECT_EQ(data.Read("proto_demo_data.data.corrupt"), text) << "still the file as loaded";
    log.Clear();
    store.SetAsideDamagedValue("Currency_demo_currency_value", "gone already");
    EXPECT_TRUE(log.Lines().empty()) << "an absent key is nothing to set aside";
}

TEST_F(DataManagerTest, ARepeatedKeyIsSetAsideAndTheOtherKeysKeepTheirValues) {
    // Neither 4 nor 5 can be trusted as the real level, so the constructor drops the key instead
    // of choosing one. The file as a whole is not treated as damaged, and the currency entry loads
    // as usual.
    const std::string text =
        R"({"Level_demo_level_level":4,"Currency_demo_currency_value":9,"Level_demo_level_level":5})";
    data.Put("proto_demo_data.data", text);
    DataManagerImpl store = Store();
    EXPECT_FALSE(store.HasData("Level_demo_level_level"));
    EXPECT_EQ(store.GetData("Currency_demo_currency_value"), StoreValue(std::int64_t{9}));
    EXPECT_EQ(data.Read("proto_demo_data.data.corrupt"), text);
    ASSERT_EQ(log.Count(LogLevel::Warning), 1u);
    EXPECT_THAT(log.Lines().back().text,
                HasSubstr(kPath + ": the value of key \"Level_demo_level_level\" cannot be used "
                                  "(the key is given more than once)"));
}

TEST_F(DataManagerTest, ACopyThatCannotBeKeptIsTriedAgainWithoutHoldingASaveBack) {
    const std::string text = R"({"a":"x","b":1})";
    data.Put("proto_demo_data.data", text);
    DataManagerImpl store = Store();
    // The copy is written under a temporary name and then renamed. Making only that path read-only
    // blocks the copy while ordinary saves still work.
    const std::string copyTemporary = kPath + ".corrupt.tmp";
    data.files.SetReadOnly(copyTemporary, true);
    store.SetAsideDamagedValue("a", "not a number");
    EXPECT_THAT(log.Lines().back().text,
                HasSubstr("; a copy of the file cannot be kept at " + kPath +
                          ".corrupt (cannot rename '" + copyTemporary + "' to '" + kPath +
                          ".corrupt': Permission denied), each save tries again"));
    // This save tries the copy again and fails, but still writes the remaining entry: keeping
    // evidence must not cost the player progress.
    store.SaveData();
    EXPECT_EQ(data.Read("proto_demo_data.data"), R"({"b":1})");
    EXPECT_EQ(data.Read("proto_demo_data.data.corrupt"), std::nullopt);
    data.files.SetReadOnly(copyTemporary, false);
    // The table has not changed since the last save, yet the pending copy is tried again. The main
    // file no longer contains "a", so the copy has to come from the text kept since loading.
    store.SaveData();
    EXPECT_EQ(data.Read("proto_demo_data.data.corrupt"), text) << "the file as it was loaded";
}

TEST_F(DataManagerTest, ASuccessfulSaveSurvivesACrash) {
    DataManagerImpl store = Store();
    store.SetData("k", "v");
    store.SaveData();
    data.files.SimulateCrash();
    // Reads what survived the crash, so the save must have made both the contents and the rename
    // durable before it returned.
    EXPECT_EQ(data.files.DurableContent(kPath), R"({"k":"v"})");
}

TEST_F(DataManagerTest, SavingCreatesAMissingDataFolder) {
    // Uses its own file system instead of the fixture's, with no folder created beforehand, so the
    // save has to make the whole path first.
    pulley::MemoryFileSystem files;
    DataManagerImpl store("haptics_data",
                          pulley::PersistentDataFolder(files, "/home/u/.local/share/skyqueue"));
    store.SetData("haptics_on", true);
    store.SaveData();
    EXPECT_EQ(files.ReadFile("/home/u/.local/share/skyqueue/haptics_data.data"),
              R"({"haptics_on":true})");
}

} // namespace
} // namespace Talvo::PrototypeTemplate
