// Reading MS-NRBF streams (see nrbf_format.h).
//
// NrbfReader is the byte-level cursor of the stream decoder (nrbf_graph.h). Every read is
// bounds-checked: bad input throws NrbfFormatError, never reads past the end or allocates more
// than the input could hold.
#pragma once

#include "engine/core/nrbf_format.h"

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace pulley {

class NrbfReader {
public:
    /// `bytes` must outlive the reader.
    explicit NrbfReader(std::string_view bytes)
        : _begin(bytes.data())
        , _at(bytes.data())
        , _end(bytes.data() + bytes.size()) {}

    std::size_t Position() const { return static_cast<std::size_t>(_at - _begin); }
    bool AtEnd() const { return _at == _end; }
    std::size_t Remaining() const { return static_cast<std::size_t>(_end - _at); }

    std::uint8_t ReadByte() { return static_cast<std::uint8_t>(*Take(1, "a byte")); }
    std::int32_t ReadInt32() {
        return static_cast<std::int32_t>(
            LoadLittleEndian<std::uint32_t>(Take(4, "a 32-bit integer")));
    }
    std::int64_t ReadInt64() {
        return static_cast<std::int64_t>(
            LoadLittleEndian<std::uint64_t>(Take(8, "a 64-bit integer")));
    }
    /// The next record type byte, not consumed; 0xFF (no record type) at the end.
    NrbfRecordType PeekRecordType() const {
        return static_cast<NrbfRecordType>(_at != _end ? static_cast<std::uint8_t>(*_at) : 0xFF);
    }
    /// Moves past `count` bytes that a peek found there.
    void Skip(std::size_t count) { _at += count; }
    /// A record type byte; throws for a value the format does not define.
    NrbfRecordType ReadRecordType() {
        const std::uint8_t value = ReadByte();
        if (!IsDefinedRecordType(value)) [[unlikely]] {
            FailRecordType(Position() - 1, value);
        }
        return static_cast<NrbfRecordType>(value);
    }
    /// A LengthPrefixedString: a byte count in 1 to 5 bytes of 7 bits (low bits first, the high
    /// bit marking that another byte follows, at most 2^31 - 1), then that many bytes of UTF-8.
    /// Malformed UTF-8 is refused: a repaired text would be a different one, and a file that
    /// holds it is damaged.
    std::string ReadLengthPrefixedString();
    /// The same string's bytes as they are in the stream (a view into it), not checked as UTF-8.
    std::string_view ReadLengthPrefixedBytes() {
        // Most stored strings are shorter than 128 bytes: a length of one byte.
        if (_at != _end && static_cast<std::uint8_t>(*_at) < 0x80) [[likely]] {
            const auto length = static_cast<std::uint8_t>(*_at++);
            return {Take(length, "a string"), length};
        }
        const Longer longer = ReadLongerPrefixedBytes(Position(), _at, _end);
        _at = longer.next;
        return longer.bytes;
    }

    /// True when `bytes` are well-formed UTF-8; fast for ASCII.
    static bool IsUtf8(std::string_view bytes);

    /// Throws NrbfFormatError "<what> at byte <Position()>".
    [[noreturn]] void Fail(const std::string& what) const { FailAt(Position(), what); }

private:
    static bool IsDefinedRecordType(std::uint8_t value) {
        return value <= static_cast<std::uint8_t>(NrbfRecordType::ArraySingleString) ||
               value == static_cast<std::uint8_t>(NrbfRecordType::MethodCall) ||
               value == static_cast<std::uint8_t>(NrbfRecordType::MethodReturn);
    }
    // The paths out of line take values, not the reader: the inline reads keep its pointers in
    // registers.
    [[noreturn]] static void FailAt(std::size_t position, const std::string& what);
    [[noreturn]] static void FailRecordType(std::size_t position, std::uint8_t value);
    [[noreturn]] static void FailTruncated(std::size_t position, std::size_t count,
                                           const char* what, std::size_t left);
    struct Longer {
        std::string_view bytes;
        const char* next;
    };
    /// A length prefix of more than one byte (or none at all) at `at`, `position` in the stream.
    static Longer ReadLongerPrefixedBytes(std::size_t position, const char* at, const char* end);

    template <typename Word>
    static Word LoadLittleEndian(const char* bytes) {
        Word value = 0;
        if constexpr (std::endian::native == std::endian::little) {
            std::memcpy(&value, bytes, sizeof value);
        } else {
            for (std::size_t i = sizeof value; i > 0; --i) {
                value = static_cast<Word>(value << 8) | static_cast<std::uint8_t>(bytes[i - 1]);
            }
        }
        return value;
    }

    /// The next `count` bytes, passed.
    const char* Take(std::size_t count, const char* what) {
        if (count > Remaining()) [[unlikely]] {
            FailTruncated(Position(), count, what, Remaining());
        }
        const char* taken = _at;
        _at += count;
        return taken;
    }

    // Pointers, not an index: a store of a 64-bit integer elsewhere may alias an index (so the
    // compiler reloads it after each), never a pointer.
    const char* _begin;
    const char* _at;
    const char* _end;
};

} // namespace pulley
