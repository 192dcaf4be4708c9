// Writes the region table of the web build (engine/platform/web/device/region_names.cpp) from
// ICU, the way the desktop build answers RegionEnglishName. Run on the build machine by
// tools/web-deps: the names a browser gives some regions differ from ICU's ("Hong Kong" for
// "Hong Kong SAR China").
//
//   region-table-generator > region_names_table.inc
#include "engine/device/region_names.h"

#include <unicode/locid.h>

#include <iostream>
#include <string>

namespace {

// The name as a C++ string literal: bytes outside printable ASCII as octal escapes.
std::string Literal(const std::string& text) {
    std::string out = "\"";
    for (const unsigned char c : text) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c >= 0x20 && c < 0x7f) {
            out += static_cast<char>(c);
        } else {
            out += '\\';
            out += static_cast<char>('0' + (c >> 6));
            out += static_cast<char>('0' + ((c >> 3) & 7));
            out += static_cast<char>('0' + (c & 7));
        }
    }
    return out + "\"";
}

} // namespace

int main() {
    std::cout << "// Generated from ICU " << U_ICU_VERSION
              << " by tools/region-table/generator.cpp; do not edit.\n";
    for (const char* const* code = icu::Locale::getISOCountries(); *code != nullptr; ++code) {
        const auto name = pulley::RegionEnglishName(*code);
        if (name) {
            std::cout << "{\"" << *code << "\", " << Literal(*name) << "},\n";
        }
    }
    return std::cout ? 0 : 1;
}
