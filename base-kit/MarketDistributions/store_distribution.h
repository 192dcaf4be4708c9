// Which store a build is distributed through, and whether the device counts as being in China.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace Talvo::Kit::BaseKit::MarketDistributions {

enum class StoreDistribution : std::int32_t {
    Google = 0,
    Apple = 1,
};

constexpr std::array<std::string_view, 2> EnumNames(StoreDistribution) {
    return {"Google", "Apple"};
}

enum class CountryDistribution : std::int32_t {
    WorldWide = 0,
    China = 1,
};

/// The store of this program.
struct StoreDistributionHandler {
    static constexpr StoreDistribution current = StoreDistribution::Google;
};

} // namespace Talvo::Kit::BaseKit::MarketDistributions
