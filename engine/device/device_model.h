// The device model string: maker and model as the operating system reports them.
#pragma once

#include "engine/core/file_system.h"

#include <string>

namespace pulley {

/// On a desktop: the firmware's maker and product names (/sys/class/dmi/id/sys_vendor and
/// product_name, "LENOVO 20XW0055GE"), either alone when the other is missing or blank; without
/// them (containers, most ARM boards), the kernel's name and machine ("Linux x86_64").
std::string ReadDeviceModel(FileSystem& fileSystem);

} // namespace pulley
