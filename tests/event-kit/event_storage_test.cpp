/*
 * Runs an event queue through saving, loading and failure on an in-memory file system, where read
 * errors, a full disk, a read-only file or a crash can be produced on demand. The fixture gives
 * one file system to the storage and keeps it in reach of the tests, which plant bytes beneath the
 * storage or inspect what it left behind. A load that cannot use the file is expected to return an
 * empty list, log an error and move the bytes to the .corrupt path. An interrupted save is
 * expected to leave either the old list or the new one.
 */
#include "engine/core/log.h"
#include "engine/core/memory_file_system.h"
#include "engine/core/nrbf_writer.h"
#include "event-kit/event_file.h"
#include "event-kit/event_storage.h"
#include "tests/event-kit/event_file_samples.h"
#include "tests/support/allocation_counter.h"
#include "tests/support/nested_records.h"
#include "tests/support/out_of_memory_reads.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <utility>
#include <vector>

namespace Talvo::Kit::EventKit {
namespace {

const std::string kFolder = "/data";
const std::string kPath = "/data/event-storage-path-4.dat";
const std::string kCorrupt = "/data/event-storage-path-4.dat.corrupt";

// Members are constructed in the order declared, and folder is built from files and storage from
// folder, so this order has to stay.
struct EventStorageTest : ::testing::Test {
    pulley::MemoryFileSystem files;
    pulley::PersistentDataFolder folder{files, kFolder};
    pulley::ScopedLogCapture log;
    EventStorage storage{folder};

    EventStorageTest() {
        files.CreateDirectories(kFolder);
        // Makes the new folder's own entry durable too, since tests that call SimulateCrash look
        // for files below it afterwards.
        files.SyncDirectory("/");
    }
    // Writes past EventStorage, so that a test decides the exact bytes the next load meets.
    void Put(const std::string& bytes) {
        auto stream = files.OpenForWrite(kPath);
        stream->Write(bytes);
        stream->Close();
    }
    /// The saved events, and the bytes allocated while loading them.
    std::pair<std::vector<Event>, std::size_t> LoadCountingAllocations() {
        // The counter starts before the load and is read after it. The list is moved into the
        // result, so handing it back adds no second copy of the events.
        pulley::testing::AllocationCounter counter;
        std::vector<Event> events = storage.GetSavedEvents();
        return {std::move(events), counter.AllocatedBytes()};
    }
    // Event i carries its number both as a string and in the field n, so a lost, doubled or
    // reordered event breaks a comparison. Some(2) holds the numbers 0 and 1. Two calls with the
    // same count compare equal, which lets tests check against a freshly made list.
    static std::vector<Event> Some(int count) {
        std::vector<Event> events;
        for (int i = 0; i < count; ++i) {
            events.push_back(Event::Builder("e", std::to_string(i)).Put("n", i).Build());
        }
        return events;
    }
};

TEST_F(EventStorageTest, SavesAndReadsThePersistedQueue) {
    EXPECT_EQ(storage.EventStorageFilePath(), kPath);
    const std::vector<Event> events = Some(3);
    storage.SaveEvents(events);
    // A second storage object does this read, so the list has to come from the file and not from
    // anything the first object might hold.
    EXPECT_EQ(EventStorage(folder).GetSavedEvents(), events);
    files.SimulateCrash();
    EXPECT_EQ(files.DurableContent(kPath), EventFile::Encode(events)) << "written durably";
}

TEST_F(EventStorageTest, AFreshInstallationReadsAnEmptyListWithoutCreatingTheFile) {
    EXPECT_TRUE(storage.GetSavedEvents().empty());
    EXPECT_FALSE(files.Exists(kPath));
    // A missing file is a normal first start and not damage, so nothing at all may be logged.
    EXPECT_TRUE(log.Lines().empty());
}

TEST_F(EventStorageTest, AnEmptyListIsStoredAsAListWithoutEvents) {
    // Two events are stored first so that the empty list has something to replace.
    storage.SaveEvents(Some(2));
    storage.SaveEvents({});
    EXPECT_TRUE(files.Exists(kPath));
    EXPECT_TRUE(storage.GetSavedEvents().empty());
}

TEST_F(EventStorageTest, ThreeHundredEventsKeepTheirOrder) {
    const std::vector<Event> events = Some(300);
    storage.SaveEvents(events);
    EXPECT_EQ(storage.GetSavedEvents(), events);
}

TEST_F(EventStorageTest, CreatesTheDataFolder) {
    EventStorage elsewhere(pulley::PersistentDataFolder(files, "/new/folder"));
    elsewhere.SaveEvents(Some(1));
    EXPECT_EQ(elsewhere.GetSavedEvents(), Some(1));
}

TEST_F(EventStorageTest, ADamagedFileIsMovedAsideAndTheQueueStartsEmpty) {
    const std::string good = EventFile::Encode(Some(2));
    const struct {
        std::string bytes;
        const char* why;
    } cases[] = {
        {good.substr(0, good.size() / 2), "truncated by the end of the process"},
        {std::string(good.size(), '\0'), "zero-filled after a power cut"},
        {pulley::EncodeNrbfStringRoot("not a list"), "a root that is not a list"},
        {good + "tail", "bytes after the end"},
    };
    for (const auto& c : cases) {
        // The previous pass left its own bytes at kCorrupt, so from the second pass on the move
        // also has to replace an older kept copy.
        Put(c.bytes);
        // Lines from the pass before would spoil the count of exactly one error.
        log.Clear();
        EXPECT_TRUE(storage.GetSavedEvents().empty()) << c.why;
        EXPECT_FALSE(files.Exists(kPath)) << c.why;
        EXPECT_EQ(files.ReadFile(kCorrupt), c.bytes) << "kept aside: " << c.why;
        ASSERT_EQ(log.Count(pulley::LogLevel::Error), 1u) << c.why;
        EXPECT_TRUE(log.Contains(pulley::LogLevel::Error, "moved aside to " + kCorrupt));
    }
    storage.SaveEvents(Some(1));
    EXPECT_EQ(storage.GetSavedEvents(), Some(1)) << "the next save starts afresh";
}

TEST_F(EventStorageTest, AHugeNestedFileIsMovedAsideWithoutTakingMemory) {
    // 156 KB of nested class records that claim room for 26,000 members each: charged against
    // the bytes left in the whole file, the claim is refused at the second record. (Charged
    // against what is left for each record, this file once needed over 2 GB, and the failed
    // allocation stopped the game's start.)
    if (!pulley::testing::AllocationCounter::Available()) {
        GTEST_SKIP() << "counting allocations needs the address sanitizer";
    }
    const std::string nested = pulley::testing::NestedRecordStream(156'000);
    Put(nested);
    const auto [events, allocated] = LoadCountingAllocations();
    EXPECT_TRUE(events.empty());
    // For 156 KB the bound is about 10 MB, far below the 2 GB named above.
    EXPECT_LE(allocated, 64 * nested.size()) << "allocated " << allocated << " bytes";
    EXPECT_EQ(files.ReadFile(kCorrupt), nested) << "kept aside";
    EXPECT_FALSE(files.Exists(kPath));
    EXPECT_TRUE(log.Contains(pulley::LogLevel::Error, "truncated stream"));
}

TEST_F(EventStorageTest, ManyReferencesToOneLongTextAreDamageWithoutTakingMemory) {
    // 400 maps whose key refers to one 128 KiB string: a 250 KB file whose fields would hold
    // 50 MB of text (each field its own copy of its key). Refused once the text passes 16 times
    // the file's size and 1 MiB, before most copies are made: memory stays in proportion to the
    // file, and the file is set aside as damaged.
    if (!pulley::testing::AllocationCounter::Available()) {
        GTEST_SKIP() << "counting allocations needs the address sanitizer";
    }
    // Without copies the text is stored once and the maps refer to it. With 400 real copies the
    // file itself would be about 50 MB, and a bound in proportion to its size would show nothing.
    const std::string file =
        testing::SameKeyEvents(400, std::string(128 << 10, 'k'), /*copies=*/false);
    Put(file);
    const auto [events, allocated] = LoadCountingAllocations();
    EXPECT_TRUE(events.empty());
    // 64 times 250 KB is about 16 MB, well under the 50 MB that a copy of the key for all 400 maps
    // would take.
    EXPECT_LE(allocated, 64 * file.size()) << "allocated " << allocated << " bytes";
    EXPECT_EQ(files.ReadFile(kCorrupt), file) << "kept aside";
    EXPECT_TRUE(log.Contains(pulley::LogLevel::Error, "bytes of text"));
}

TEST_F(EventStorageTest, RunningOutOfMemoryWhileLoadingIsDamage) {
    Put(EventFile::Encode(Some(2)));
    // The wrapper stands in front of the same files, so the stored bytes are intact and the
    // reading alone fails. The move still reaches files, where the kept copy is looked for.
    pulley::testing::OutOfMemoryReads starved(files);
    EventStorage loading{pulley::PersistentDataFolder(starved, kFolder)};
    EXPECT_TRUE(loading.GetSavedEvents().empty());
    EXPECT_EQ(files.ReadFile(kCorrupt), EventFile::Encode(Some(2))) << "kept aside";
    EXPECT_TRUE(log.Contains(pulley::LogLevel::Error, "out of memory"));
}

TEST_F(EventStorageTest, ThreeHundredEventsDecodeInMemoryProportionalToTheFile) {
    if (!pulley::testing::AllocationCounter::Available()) {
        GTEST_SKIP() << "counting allocations needs the address sanitizer";
    }
    storage.SaveEvents(Some(300));
    // Taken before the counter starts, so that this extra read is not charged to the load.
    const std::size_t size = files.ReadFile(kPath).size();
    pulley::testing::AllocationCounter counter;
    EXPECT_EQ(storage.GetSavedEvents().size(), 300u);
    EXPECT_LE(counter.AllocatedBytes(), 64 * size) << "allocated " << counter.AllocatedBytes();
}

TEST_F(EventStorageTest, AnUnreadableFileIsTreatedAsDamaged) {
    Put(EventFile::Encode(Some(1)));
    // The load's read uses up the one armed failure, so the move to kCorrupt that follows can
    // succeed.
    files.FailOperation(1); // the read
    EXPECT_TRUE(storage.GetSavedEvents().empty());
    EXPECT_TRUE(files.Exists(kCorrupt));
    EXPECT_TRUE(log.Contains(pulley::LogLevel::Error, "Input/output error"));
}

TEST_F(EventStorageTest, IfTheMoveFailsTheDamagedFileIsNeverOverwritten) {
    Put("damaged");
    files.SetReadOnly(kPath, true); // no rename of it
    EXPECT_TRUE(storage.GetSavedEvents().empty());
    EXPECT_EQ(files.ReadFile(kPath), "damaged");
    EXPECT_TRUE(log.Contains(pulley::LogLevel::Error, "nor moved aside"));
    // The save must get the damaged file out of the way before it writes. While that is impossible
    // it throws and leaves the bytes alone.
    EXPECT_THROW(storage.SaveEvents(Some(1)), pulley::FileError);
    EXPECT_EQ(files.ReadFile(kPath), "damaged") << "still there, untouched";
    files.SetReadOnly(kPath, false);
    storage.SaveEvents(Some(1));
    EXPECT_EQ(files.ReadFile(kCorrupt), "damaged") << "moved first";
    EXPECT_EQ(storage.GetSavedEvents(), Some(1));
}

TEST_F(EventStorageTest, AFailedSaveKeepsTheOldList) {
    storage.SaveEvents(Some(2));
    for (std::size_t n = 1; n <= 5; ++n) {
        // A save makes several file operations, and each pass lets a different one fail.
        files.FailOperation(n);
        try {
            storage.SaveEvents(Some(5));
        } catch (const pulley::FileError&) {
            // Whichever step failed, the file holds one list or the other.
        }
        // If the save finished before reaching operation n, the failure is still armed and would
        // hit the load below instead.
        files.CancelFailure();
        const std::vector<Event> now = EventStorage(folder).GetSavedEvents();
        EXPECT_TRUE(now == Some(2) || now == Some(5)) << "failing operation " << n;
        // Restores the short list, so that the next pass again has an old list that differs from
        // the new one.
        storage.SaveEvents(Some(2));
    }
    files.SetFull(true);
    EXPECT_THROW(storage.SaveEvents(Some(5)), pulley::FileError);
    files.SetFull(false);
    EXPECT_EQ(storage.GetSavedEvents(), Some(2));
    EXPECT_FALSE(files.Exists(kCorrupt)) << "no failure above damaged the file";
}

TEST_F(EventStorageTest, ACrashDuringASaveLeavesTheOldOrTheNewList) {
    storage.SaveEvents(Some(2));
    for (std::size_t n = 1; n <= 6; ++n) {
        files.FailOperation(n);
        try {
            storage.SaveEvents(Some(4));
        } catch (const pulley::FileError&) {
        }
        files.CancelFailure();
        // The crash follows whether the save threw or returned, so what counts is the durable
        // state after n - 1 completed operations or a whole save.
        files.SimulateCrash();
        const std::vector<Event> now = EventStorage(folder).GetSavedEvents();
        EXPECT_TRUE(now == Some(2) || now == Some(4)) << "crash after operation " << n;
        storage.SaveEvents(Some(2));
        // Settles the restored list, so that the next pass starts from durable content alone.
        files.SimulateCrash();
    }
}

} // namespace
} // namespace Talvo::Kit::EventKit
