/*
 * Lookups go through a map that may be shared with the caller, so entries added on either side are
 * visible to both, while two flags fixed at construction select the URL within the pack.
 */
#include "base-kit/Network/url_library.h"

namespace Talvo::Kit::BaseKit::Network {

UrlLibrary::UrlLibrary(std::shared_ptr<UrlMap> managedUrls, bool prod, bool wwConfig)
    : _managedUrls(managedUrls ? std::move(managedUrls) : std::make_shared<UrlMap>())
    , _prod(prod)
    , _wwConfig(wwConfig) {}

void UrlLibrary::AddManagedUrl(const std::string& urlKey, const UrlPack& urlPack) {
    _managedUrls->try_emplace(urlKey, urlPack);
}

const std::string& UrlLibrary::GetUrl(const std::string& urlKey) const {
    // The returned reference points into the map entry: adding other keys leaves it valid, erasing
    // this one does not.
    const auto found = _managedUrls->find(urlKey);
    if (found == _managedUrls->end()) {
        throw std::out_of_range("Unknown ManagedUrl key - " + urlKey);
    }
    const UrlPack& pack = found->second;
    if (_prod) {
        return _wwConfig ? pack.WwProdUrl : pack.CnProdUrl;
    }
    return _wwConfig ? pack.WwDevUrl : pack.CnDevUrl;
}

} // namespace Talvo::Kit::BaseKit::Network
