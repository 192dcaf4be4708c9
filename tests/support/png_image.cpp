/*
 * Decodes an image file into packed 8-bit RGB and measures colour in it. Pixels can be read by
 * engine coordinates or counted by distinct value, and a colour reduces to hue and saturation so
 * that two hues can be compared.
 */
#include "tests/support/png_image.h"

// The only translation unit with stb_image's definitions, shared by every test program.
#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_STATIC
#include <stb/stb_image.h>

#include <algorithm>
#include <cmath>
#include <unordered_set>

namespace pulley::testing {

// Rows are stored top first, so y is flipped: in a 4 by 3 image the point (1, 0) is in row 2, at
// index (2 * 4 + 1) * 3 = 27.
glm::ivec3 Png::AtScreen(int x, int y) const {
    const std::size_t index =
        (static_cast<std::size_t>(height - 1 - y) * static_cast<std::size_t>(width) +
         static_cast<std::size_t>(x)) *
        3;
    return {rgb[index], rgb[index + 1], rgb[index + 2]};
}

Png LoadPng(const std::filesystem::path& path) {
    Png png;
    int channels = 0;
    unsigned char* data = stbi_load(path.c_str(), &png.width, &png.height, &channels, 3);
    if (data != nullptr) {
        png.rgb.assign(data, data + static_cast<std::size_t>(png.width) * png.height * 3);
        stbi_image_free(data);
    }
    return png;
}

std::size_t DistinctColours(const Png& png) {
    std::unordered_set<std::uint32_t> seen;
    for (std::size_t i = 0; i + 2 < png.rgb.size(); i += 3) {
        seen.insert(static_cast<std::uint32_t>(png.rgb[i]) << 16 |
                    static_cast<std::uint32_t>(png.rgb[i + 1]) << 8 | png.rgb[i + 2]);
    }
    return seen.size();
}

std::pair<float, float> HueSaturation(glm::vec3 c) {
    const float hi = std::max({c.r, c.g, c.b});
    const float lo = std::min({c.r, c.g, c.b});
    if (hi <= 0.0f || hi == lo) {
        return {0.0f, 0.0f};
    }
    const float d = hi - lo;
    float hue = 0.0f;
    if (hi == c.r) {
        // Adding 6 before the modulo keeps hues just below red positive: (1, 0, 1) gives -1 + 6 =
        // 5, so 300 degrees.
        hue = 60.0f * std::fmod((c.g - c.b) / d + 6.0f, 6.0f);
    } else if (hi == c.g) {
        hue = 60.0f * ((c.b - c.r) / d + 2.0f);
    } else {
        hue = 60.0f * ((c.r - c.g) / d + 4.0f);
    }
    return {hue, d / hi};
}

float HueDistance(float a, float b) {
    const float d = std::fabs(a - b);
    // Takes the shorter way round: 350 and 10 differ by 340, which gives 20.
    return std::min(d, 360.0f - d);
}

} // namespace pulley::testing
