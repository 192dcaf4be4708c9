// UrlLibrary: picks one URL of each managed key by two build flags, production and worldwide.
//
//   prod  ww    URL
//   true  true  WwProdUrl
//   true  false CnProdUrl
//   false true  WwDevUrl
//   false false CnDevUrl
#pragma once

#include "base-kit/Network/url_pack.h"

#include <map>
#include <memory>
#include <stdexcept>
#include <string>

namespace Talvo::Kit::BaseKit::Network {

class UrlLibrary {
public:
    using UrlMap = std::map<std::string, UrlPack, std::less<>>;

    /// `managedUrls` is kept (shared with the caller), or a new empty map when null.
    UrlLibrary(std::shared_ptr<UrlMap> managedUrls, bool prod, bool wwConfig);

    /// Adds the pack under `urlKey`; a key already present keeps its first pack.
    void AddManagedUrl(const std::string& urlKey, const UrlPack& urlPack);
    /// The URL of `urlKey` for the flags (table above). Throws std::out_of_range with
    /// "Unknown ManagedUrl key - " followed by the key when it is not managed.
    const std::string& GetUrl(const std::string& urlKey) const;

private:
    const std::shared_ptr<UrlMap> _managedUrls;
    const bool _prod;
    const bool _wwConfig;
};

} // namespace Talvo::Kit::BaseKit::Network
