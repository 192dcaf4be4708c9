// A file layer whose whole-file reads run out of memory: the other calls go to a
// MemoryFileSystem. For readers that must treat a failed allocation while loading a file as
// they treat damage.
#pragma once

#include "engine/core/forwarding_file_system.h"
#include "engine/core/memory_file_system.h"

#include <new>

namespace pulley::testing {

class OutOfMemoryReads final : public ForwardingFileSystem {
public:
    explicit OutOfMemoryReads(MemoryFileSystem& files)
        : ForwardingFileSystem(files) {}

    std::string ReadFile(const std::filesystem::path&) override { throw std::bad_alloc(); }
    std::unique_ptr<ReadStream> OpenForRead(const std::filesystem::path&) override {
        throw std::bad_alloc();
    }
};

} // namespace pulley::testing
