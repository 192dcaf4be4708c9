/*
 * Turns the frame in the bound GL framebuffer into a PNG file in three separate steps: read the
 * pixels, encode them in memory, write the bytes. A FramePixels value carries the image between
 * steps, and an empty result is how one step tells the next that it has nothing to work on. Only
 * the reading step touches GL.
 */
#include "engine/platform/sdl/screenshot.h"

#include "engine/core/file_system.h"
#include "engine/core/files.h"
#include "engine/core/log.h"

#include <GLES3/gl3.h>

// The engine's one compiled copy of stb_image_write, private to this file.
#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#include <stb/stb_image_write.h>

#include <cstring>

namespace pulley {

FramePixels ReadFramebuffer(int width, int height) {
    FramePixels frame;
    if (width <= 0 || height <= 0) {
        return frame;
    }
    const auto w = static_cast<std::size_t>(width);
    const auto h = static_cast<std::size_t>(height);
    // RGBA with unsigned bytes is the one read format every GL ES 3 implementation accepts.
    std::vector<std::uint8_t> rgba(w * h * 4);
    // At an alignment of 8, an odd width would add 4 bytes to each row and overrun the w * h * 4
    // buffer.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    frame.width = width;
    frame.height = height;
    frame.rgb.resize(w * h * 3);
    for (std::size_t row = 0; row < h; ++row) {
        // GL returns the bottom row first: with h = 3, target row 0 copies source row 2.
        const std::uint8_t* source = &rgba[(h - 1 - row) * w * 4];
        std::uint8_t* target = &frame.rgb[row * w * 3];
        for (std::size_t x = 0; x < w; ++x) {
            std::memcpy(target + x * 3, source + x * 4, 3);
        }
    }
    return frame;
}

std::string EncodePng(const FramePixels& frame) {
    std::string bytes;
    // The encoder trusts the dimensions, so a short buffer must stop here. Widening to size_t
    // first keeps the product from overflowing int.
    if (frame.width <= 0 || frame.height <= 0 ||
        frame.rgb.size() != static_cast<std::size_t>(frame.width) * frame.height * 3) {
        return bytes;
    }
    auto append = [](void* context, void* data, int size) {
        static_cast<std::string*>(context)->append(static_cast<const char*>(data),
                                                   static_cast<std::size_t>(size));
    };
    if (stbi_write_png_to_func(append, &bytes, frame.width, frame.height, 3, frame.rgb.data(),
                               frame.width * 3) == 0) {
        // Dropping partial output lets callers read any failure as an empty string.
        bytes.clear();
    }
    return bytes;
}

bool WritePng(FileSystem& files, const std::filesystem::path& path, const FramePixels& frame) {
    const std::string bytes = EncodePng(frame);
    if (bytes.empty()) {
        Log::Warning("screenshot " + path.generic_string() + ": no frame to write");
        return false;
    }
    try {
        ReplaceFileAtomically(files, path, bytes);
    } catch (const std::exception& e) {
        Log::Warning("screenshot " + path.generic_string() + " not written: " + e.what());
        return false;
    }
    return true;
}

} // namespace pulley
