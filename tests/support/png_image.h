// Screenshots read back for the tests that check what a window drew.
#pragma once

#include <glm/vec3.hpp>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <utility>
#include <vector>

namespace pulley::testing {

/// A decoded PNG, RGB, top row first.
struct Png {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgb;

    /// The 8-bit pixel at screen point (x, y), origin bottom-left as the engine counts; the
    /// point must lie inside the image.
    glm::ivec3 AtScreen(int x, int y) const;
};

/// The image at `path` as RGB; empty (no pixels) when the file is missing or not an image.
Png LoadPng(const std::filesystem::path& path);

/// How many distinct RGB values the image holds.
std::size_t DistinctColours(const Png& png);

/// Hue in degrees (0..360) and saturation (0..1) of an RGB colour on any scale (0..1 or
/// 0..255); a grey, black included, has hue and saturation 0.
std::pair<float, float> HueSaturation(glm::vec3 rgb);

/// The distance in degrees (0..180) between two hues around the colour wheel.
float HueDistance(float a, float b);

} // namespace pulley::testing
