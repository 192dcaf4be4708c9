// Uuid: 128-bit identifiers; random ones are version 4 (RFC 4122) from the operating system's
// cryptographic random source.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>

namespace pulley {

class Uuid {
public:
    using Bytes = std::array<std::uint8_t, 16>;

    /// The nil UUID (all zero).
    Uuid() = default;
    explicit Uuid(const Bytes& bytes)
        : _bytes(bytes) {}

    /// A new version 4 UUID: 122 random bits from the operating system. Throws std::system_error
    /// when the random source fails.
    static Uuid NewRandom();
    /// The version 4 UUID made from 16 random bytes: the version nibble becomes 4 and the variant
    /// bits 10 (RFC 4122); every other bit is kept.
    static Uuid Version4FromRandomBytes(Bytes random);

    const Bytes& GetBytes() const { return _bytes; }
    /// The version number (4 for random UUIDs).
    int Version() const { return _bytes[6] >> 4; }
    /// "0f8fad5b-d9cb-469f-a165-70867728950e": 32 lower-case hex digits in groups of 8, 4, 4, 4
    /// and 12, hyphens between, no braces.
    std::string ToString() const;

    friend bool operator==(const Uuid&, const Uuid&) = default;

private:
    Bytes _bytes{};
};

/// Fills `out` from the operating system's cryptographic random source (getentropy). Throws
/// std::system_error on failure.
void FillWithSystemRandomBytes(std::span<std::uint8_t> out);

} // namespace pulley
