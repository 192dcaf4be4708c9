// Reading MS-NRBF streams (see nrbf_format.h).
//
// NrbfReader is the byte-level cursor every record reader builds on; DecodeNrbf turns a whole
// stream into its objects by id. Every read is bounds-checked: bad input throws NrbfFormatError,
// never reads past the end or allocates more than the input could hold.
#pragma once

#include "engine/core/nrbf_format.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <variant>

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
    /// Malformed UTF-8 is replaced by U+FFFD, as the format's usual decoder does.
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

/// A string object (BinaryObjectString).
struct NrbfString {
    std::string value;
    friend bool operator==(const NrbfString&, const NrbfString&) = default;
};

/// A decoded object. Class and array objects join this variant when their records are read.
using NrbfObject = std::variant<NrbfString>;

struct NrbfGraph {
    std::int32_t rootId = 0;
    std::int32_t headerId = kNrbfNoHeaders;
    std::map<std::int32_t, NrbfObject> objects;

    /// The root object; the decoder guarantees it exists.
    const NrbfObject& Root() const { return objects.at(rootId); }
};

/// Decodes one stream: the header (version 1.0), the records, the message end. Bytes after the
/// message end are not read (a stream ends there). Throws NrbfFormatError for a truncated or
/// malformed stream, a record this reader does not support, an object id used twice or 0, or a
/// root id that names no object.
NrbfGraph DecodeNrbf(std::string_view bytes);

/// The root string of a stream whose root object is a string (the installation id file).
/// Throws NrbfFormatError as DecodeNrbf, NrbfTypeMismatchError when the root is another object.
std::string DecodeNrbfStringRoot(std::string_view bytes);

} // namespace pulley
