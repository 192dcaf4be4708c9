// UrlPack: the four URLs of one managed key: worldwide and China, development and production.
#pragma once

#include <string>

namespace Talvo::Kit::BaseKit::Network {

struct UrlPack {
    std::string WwDevUrl;
    std::string WwProdUrl;
    std::string CnDevUrl;
    std::string CnProdUrl;

    friend bool operator==(const UrlPack&, const UrlPack&) = default;
};

} // namespace Talvo::Kit::BaseKit::Network
