// Screenshots: frames read back from the GPU, and PNG files written from them.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace pulley {

class FileSystem;

struct FramePixels {
    int width = 0;
    int height = 0;
    /// RGB, 3 bytes a pixel, the top row first (as images are stored).
    std::vector<std::uint8_t> rgb;
};

/// Reads the bound read framebuffer's bottom-left `width` x `height` pixels, rows flipped to
/// top-first. Needs a current GL context.
FramePixels ReadFramebuffer(int width, int height);

/// `frame` encoded as a PNG file's bytes; empty for an empty or inconsistent frame.
std::string EncodePng(const FramePixels& frame);

/// Writes `frame` as a PNG file through `files`, replacing the file atomically. Returns false
/// when the frame is empty or the file cannot be written (logged as a warning).
bool WritePng(FileSystem& files, const std::filesystem::path& path, const FramePixels& frame);

} // namespace pulley
