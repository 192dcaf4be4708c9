/*
 * Checks how the model name is built from two firmware files, using an in-memory file system in
 * place of the real /sys. Surrounding whitespace is trimmed, a blank name is dropped without
 * leaving a stray space, and with neither file present the kernel's names are used.
 */
#include "engine/core/memory_file_system.h"
#include "engine/device/device_model.h"

#include <gtest/gtest.h>
#include <sys/utsname.h>

namespace pulley {
namespace {

void Write(MemoryFileSystem& fs, const char* path, const char* text) {
    fs.CreateDirectories("/sys/class/dmi/id");
    auto stream = fs.OpenForWrite(path);
    stream->Write(text);
    stream->Close();
}

TEST(ReadDeviceModel, JoinsTheFirmwareMakerAndProduct) {
    MemoryFileSystem fs;
    Write(fs, "/sys/class/dmi/id/sys_vendor", "LENOVO\n");
    Write(fs, "/sys/class/dmi/id/product_name", "20XW0055GE\n");
    EXPECT_EQ(ReadDeviceModel(fs), "LENOVO 20XW0055GE");
}

TEST(ReadDeviceModel, UsesOneNameWhenTheOtherIsBlank) {
    MemoryFileSystem fs;
    Write(fs, "/sys/class/dmi/id/sys_vendor", "  \n");
    Write(fs, "/sys/class/dmi/id/product_name", "Virtual Machine\n");
    EXPECT_EQ(ReadDeviceModel(fs), "Virtual Machine");
}

TEST(ReadDeviceModel, FallsBackToTheKernelNames) {
    MemoryFileSystem fs;
    utsname names{};
    // The expected text comes from the running kernel because it differs between hosts.
    ASSERT_EQ(uname(&names), 0);
    EXPECT_EQ(ReadDeviceModel(fs), std::string(names.sysname) + " " + names.machine);
}

} // namespace
} // namespace pulley
