/*
 * Makes and prints 128-bit identifiers. A new one takes 16 bytes from the system's random source,
 * then has its version and variant bits set; printing turns the bytes into hyphenated hex.
 */
#include "engine/device/uuid.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <system_error>

namespace pulley {

void FillWithSystemRandomBytes(std::span<std::uint8_t> out) {
    // getentropy: the kernel's source on Linux, crypto.getRandomValues in the browser; at most
    // 256 bytes a call.
    constexpr std::size_t kMostPerCall = 256;
    // Advances only after a successful call, so an interrupted one repeats the same chunk; 600
    // bytes go as 256, 256 and 88.
    for (std::size_t filled = 0; filled < out.size();) {
        const std::size_t size = std::min(kMostPerCall, out.size() - filled);
        if (getentropy(out.data() + filled, size) != 0) {
            if (errno == EINTR) {
                continue;
            }
            throw std::system_error(errno, std::generic_category(), "getentropy");
        }
        filled += size;
    }
}

Uuid Uuid::NewRandom() {
    Bytes random;
    FillWithSystemRandomBytes(random);
    return Version4FromRandomBytes(random);
}

Uuid Uuid::Version4FromRandomBytes(Bytes random) {
    random[6] = static_cast<std::uint8_t>((random[6] & 0x0F) | 0x40);
    // Keeps the low six bits: 0xFF becomes 0xBF.
    random[8] = static_cast<std::uint8_t>((random[8] & 0x3F) | 0x80);
    return Uuid(random);
}

std::string Uuid::ToString() const {
    static constexpr char kHex[] = "0123456789abcdef";
    std::string text;
    text.reserve(36);
    for (std::size_t i = 0; i < _bytes.size(); ++i) {
        // Hyphens go before bytes 4, 6, 8 and 10; at two digits a byte that gives 8-4-4-4-12.
        if (i == 4 || i == 6 || i == 8 || i == 10) {
            text += '-';
        }
        text += kHex[_bytes[i] >> 4];
        text += kHex[_bytes[i] & 0x0F];
    }
    return text;
}

} // namespace pulley
