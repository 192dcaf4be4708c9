// Save files come from the disk, where a crash, a full disk or a hand edit can leave any bytes:
// every input must give a table or one StoreFormatError. Whatever is accepted must write and read
// back to the same table and the same text, and the number writer must always write a float or
// double that reads back to itself.
#include "engine/core/json_store.h"
#include "engine/core/json_writer.h"

#include <charconv>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace {

template <class F>
void CheckNumberRoundTrip(const std::uint8_t* data, std::size_t size) {
    if (size < sizeof(F)) {
        return;
    }
    F value;
    std::memcpy(&value, data, sizeof(F));
    if (!std::isfinite(value)) {
        return;
    }
    std::string text;
    if constexpr (sizeof(F) == sizeof(float)) {
        text = pulley::FormatJsonFloat32(value);
    } else {
        text = pulley::FormatJsonFloat64(value);
    }
    F parsed{};
    const auto result = std::from_chars(text.data(), text.data() + text.size(), parsed);
    if (result.ec != std::errc() || result.ptr != text.data() + text.size() || parsed != value) {
        __builtin_trap();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    CheckNumberRoundTrip<float>(data, size);
    CheckNumberRoundTrip<double>(data, size);

    const std::string_view text(reinterpret_cast<const char*>(data), size);
    pulley::StoreTable table;
    try {
        table = pulley::ParseStoreJson(text);
    } catch (const pulley::StoreFormatError&) {
        return 0;
    }
    const std::string written = pulley::WriteStoreJson(table); // must not throw: it was read
    const pulley::StoreTable reread = pulley::ParseStoreJson(written);
    if (!(reread == table) || pulley::WriteStoreJson(reread) != written) {
        __builtin_trap();
    }
    return 0;
}
