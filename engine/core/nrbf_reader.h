// Reading MS-NRBF streams (see nrbf_format.h).
//
// NrbfReader is the byte-level cursor of the stream decoder (nrbf_graph.h). Every read is
// bounds-checked: bad input throws NrbfFormatError, never reads past the end or allocates more
// than the input could hold.
#pragma once

#include "engine/core/nrbf_format.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace pulley {

class NrbfReader {
public:
    /// `bytes` must outlive the reader.
    explicit NrbfReader(std::string_view bytes)
        : _bytes(bytes) {}

    std::size_t Position() const { return _position; }
    bool AtEnd() const { return _position == _bytes.size(); }
    std::size_t Remaining() const { return _bytes.size() - _position; }

    std::uint8_t ReadByte() { return static_cast<std::uint8_t>(Take(1, "a byte")[0]); }
    std::int32_t ReadInt32() {
        const std::string_view b = Take(4, "a 32-bit integer");
        std::uint32_t value = 0;
        for (int i = 3; i >= 0; --i) {
            value = (value << 8) | static_cast<std::uint8_t>(b[static_cast<std::size_t>(i)]);
        }
        return static_cast<std::int32_t>(value);
    }
    std::int64_t ReadInt64();
    /// A record type byte; throws for a value the format does not define.
    NrbfRecordType ReadRecordType();
    /// A LengthPrefixedString: a byte count in 1 to 5 bytes of 7 bits (low bits first, the high
    /// bit marking that another byte follows, at most 2^31 - 1), then that many bytes of UTF-8.
    /// Malformed UTF-8 is refused: a repaired text would be a different one, and a file that
    /// holds it is damaged.
    std::string ReadLengthPrefixedString();
    /// The same string's bytes as they are in the stream (a view into it), not checked as UTF-8.
    std::string_view ReadLengthPrefixedBytes();

    /// True when `bytes` are well-formed UTF-8; fast for ASCII.
    static bool IsUtf8(std::string_view bytes);

    /// Throws NrbfFormatError "<what> at byte <Position()>".
    [[noreturn]] void Fail(const std::string& what) const;

private:
    std::string_view Take(std::size_t count, const char* what) {
        if (count > _bytes.size() - _position) [[unlikely]] {
            FailTruncated(count, what);
        }
        const std::string_view taken = _bytes.substr(_position, count);
        _position += count;
        return taken;
    }
    [[noreturn]] void FailTruncated(std::size_t count, const char* what) const;

    std::string_view _bytes;
    std::size_t _position = 0;
};

} // namespace pulley
