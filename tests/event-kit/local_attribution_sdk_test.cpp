/*
 * Checks that a device identifier is made once, kept in a file and read back by a later instance,
 * all on an in-memory file system. The fixture shares one folder, one log capture and one counter
 * between the SDK objects of a test, so a second object acts as the next start of the app.
 */
#include "engine/core/log.h"
#include "engine/core/memory_file_system.h"
#include "event-kit/local_attribution_sdk.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace Talvo::Kit::EventKit {
namespace {

const std::string kFile = "/data/attribution-device-id.txt";
const std::string kId = "4bc2c1b6-8f3a-4a34-9d4f-2f0b6a1a7c11";

struct LocalAttributionSdkTest : ::testing::Test {
    pulley::MemoryFileSystem files;
    pulley::PersistentDataFolder folder{files, "/data"};
    pulley::ScopedLogCapture log;
    // The factory returns the same kId at each call, so only this counter can tell an identifier
    // read back from one made again.
    int made = 0;

    // The factory captures the fixture, so the returned object must not outlive it.
    LocalAttributionSdk Make() {
        return LocalAttributionSdk(folder, [this] {
            ++made;
            return kId;
        });
    }
};

TEST_F(LocalAttributionSdkTest, KeepsAStableDeviceIdentifierFromTheFirstStart) {
    LocalAttributionSdk first = Make();
    EXPECT_EQ(first.GetAttributionId(), std::nullopt) << "none before the SDK starts";
    first.StartSdk();
    EXPECT_EQ(first.GetAttributionId(), kId);
    EXPECT_EQ(files.ReadFile(kFile), kId);
    LocalAttributionSdk later = Make();
    later.StartSdk();
    EXPECT_EQ(later.GetAttributionId(), kId);
    EXPECT_EQ(made, 1) << "read back, not made again";
}

TEST_F(LocalAttributionSdkTest, NeverLogsTheDeveloperKey) {
    LocalAttributionSdk sdk = Make();
    sdk.InitSdk("AbCdEfGhIjKlMnOpQrStUv", "");
    EXPECT_EQ(sdk.DeveloperKey(), "AbCdEfGhIjKlMnOpQrStUv");
    // Searching for the first six letters also catches a key that was logged in shortened form;
    // only its length may appear.
    EXPECT_FALSE(log.Contains(pulley::LogLevel::Info, "AbCdEf"));
    EXPECT_TRUE(log.Contains(pulley::LogLevel::Info, "developer key of 22 characters"));
}

TEST_F(LocalAttributionSdkTest, ReplacesADamagedFileAndSurvivesAnUnwritableFolder) {
    files.CreateDirectories("/data");
    auto stream = files.OpenForWrite(kFile);
    stream->Write("not an id");
    stream->Close();
    LocalAttributionSdk sdk = Make();
    sdk.StartSdk();
    EXPECT_EQ(sdk.GetAttributionId(), kId);
    EXPECT_EQ(files.ReadFile(kFile), kId);
    EXPECT_TRUE(log.Contains(pulley::LogLevel::Warning, "damaged"));

    // With the file gone there is nothing to read back, so the read-only folder is met when the
    // new identifier is saved. StartSdk must not throw then, and the identifier is still handed
    // out.
    files.Remove(kFile);
    files.SetReadOnly("/data", true);
    LocalAttributionSdk other = Make();
    EXPECT_NO_THROW(other.StartSdk());
    EXPECT_EQ(other.GetAttributionId(), kId) << "for this run only";
    EXPECT_TRUE(log.Contains(pulley::LogLevel::Warning, "for this run only"));
}

} // namespace
} // namespace Talvo::Kit::EventKit
