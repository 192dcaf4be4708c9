// The installation id file comes from the disk: any bytes must give a string or one decoding
// error, never a read past the end or a huge allocation; a decoded string must be UTF-8 and
// encode and decode back to itself.
#include "engine/core/nrbf_graph.h"
#include "engine/core/nrbf_reader.h"
#include "engine/core/nrbf_writer.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    std::string text;
    try {
        text = pulley::DecodeNrbfStringRoot(bytes);
    } catch (const pulley::NrbfFormatError&) {
        return 0;
    } catch (const pulley::NrbfTypeMismatchError&) {
        return 0;
    }
    if (!pulley::NrbfReader::IsUtf8(text) ||
        pulley::DecodeNrbfStringRoot(pulley::EncodeNrbfStringRoot(text)) != text) {
        __builtin_trap();
    }
    return 0;
}
