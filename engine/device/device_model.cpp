/*
 * Builds the device model string from the firmware's vendor and product files, and asks the kernel
 * through uname only when both come back empty.
 */
#include "engine/device/device_model.h"

#include "engine/core/files.h"

#include <sys/utsname.h>

namespace pulley {

namespace {

std::string Trimmed(std::string text) {
    const auto first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos) {
        return {};
    }
    const auto last = text.find_last_not_of(" \t\r\n");
    // For " ab\n" first is 1 and last is 2, so two characters are kept. The check above guarantees
    // that last is a real position.
    return text.substr(first, last - first + 1);
}

std::string ReadFirmwareName(FileSystem& fileSystem, const char* path) {
    try {
        // A file without a value and a blank one both end as an empty string, which the caller
        // treats as missing.
        return Trimmed(ReadTextFile(fileSystem, path).value_or(""));
    } catch (const FileError&) {
        return {}; // unreadable (permissions): as good as absent
    }
}

} // namespace

std::string ReadDeviceModel(FileSystem& fileSystem) {
    const std::string vendor = ReadFirmwareName(fileSystem, "/sys/class/dmi/id/sys_vendor");
    const std::string product = ReadFirmwareName(fileSystem, "/sys/class/dmi/id/product_name");
    if (!vendor.empty() && !product.empty()) {
        return vendor + " " + product;
    }
    if (!vendor.empty() || !product.empty()) {
        // Exactly one of the two is empty here, so joining them gives the other without a stray
        // space.
        return vendor + product;
    }
    utsname names{};
    if (uname(&names) == 0) {
        return std::string(names.sysname) + " " + names.machine;
    }
    return "unknown";
}

} // namespace pulley
