// RegionEnglishName in the web build: ICU's English names, from a table generated at build time
// (tools/region-table/generator.cpp), so the texts are the desktop build's.
#include "engine/device/region_names.h"

#include <algorithm>
#include <iterator>
#include <string_view>

namespace pulley {

namespace {

struct Region {
    std::string_view code;
    std::string_view name;
};

// Sorted by code, as ICU lists them.
constexpr Region kRegions[] = {
#include "region_names_table.inc"
};

} // namespace

std::optional<std::string> RegionEnglishName(std::string_view twoLetterCode) {
    const auto code = UpperRegionCode(twoLetterCode);
    if (!code) {
        return std::nullopt;
    }
    const std::string_view key(code->data(), 2);
    const auto found =
        std::lower_bound(std::begin(kRegions), std::end(kRegions), key,
                         [](const Region& r, std::string_view k) { return r.code < k; });
    if (found == std::end(kRegions) || found->code != key) {
        return std::nullopt;
    }
    return std::string(found->name);
}

} // namespace pulley
