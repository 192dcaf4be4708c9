// The libcurl side of one request while it is in flight (internal to engine/net).
#pragma once

#include "engine/net/http_request.h"

#include <curl/curl.h>

#include <cstddef>
#include <new>
#include <string>
#include <string_view>

namespace pulley {

namespace detail {

// Cuts spaces and line ends from the back but only spaces from the front, so a header value "
// text/plain\r\n" becomes "text/plain". Text made up only of these characters comes back empty.
inline std::string Trimmed(std::string_view text) {
    while (!text.empty() && (text.back() == '\r' || text.back() == '\n' || text.back() == ' ')) {
        text.remove_suffix(1);
    }
    while (!text.empty() && text.front() == ' ') {
        text.remove_prefix(1);
    }
    return std::string(text);
}

} // namespace detail

struct HttpRequest::Transfer {
    CURL* easy = nullptr;
    curl_slist* headers = nullptr;
    char errorBuffer[CURL_ERROR_SIZE] = {};
    std::size_t maxResponseBytes = 0;
    /// The body passed maxResponseBytes (or could not be stored): the transfer was stopped.
    bool bodyRefused = false;

    // The handle goes first because it still points at the header list. If it was added to the
    // multi set it must have been removed by then, which Detach sees to.
    ~Transfer() {
        if (easy != nullptr) {
            curl_easy_cleanup(easy);
        }
        curl_slist_free_all(headers);
    }

    // Both callbacks run inside libcurl's C frames: no exception may leave them. Returning less
    // than was given stops the transfer with CURLE_WRITE_ERROR.
    static size_t OnBody(char* data, size_t size, size_t count, void* user) {
        auto* request = static_cast<HttpRequest*>(user);
        Transfer& transfer = *request->_transfer;
        const std::size_t bytes = size * count;
        if (request->_response.size() + bytes > transfer.maxResponseBytes) {
            transfer.bodyRefused = true;
            return 0;
        }
        try {
            request->_response.append(data, bytes);
        } catch (const std::bad_alloc&) {
            transfer.bodyRefused = true;
            return 0;
        }
        return bytes;
    }

    static size_t OnHeader(char* data, size_t size, size_t count, void* user) {
        auto* request = static_cast<HttpRequest*>(user);
        const std::string_view line(data, size * count);
        try {
            if (line.starts_with("HTTP/")) {
                // A new response (after an interim one): start its headers afresh.
                request->_statusLine = detail::Trimmed(line);
                request->_responseHeaders.clear();
            } else if (const std::size_t colon = line.find(':'); colon != std::string_view::npos) {
                request->_responseHeaders.emplace_back(detail::Trimmed(line.substr(0, colon)),
                                                       detail::Trimmed(line.substr(colon + 1)));
            }
        } catch (const std::bad_alloc&) {
            return 0;
        }
        return size * count;
    }
};

} // namespace pulley
