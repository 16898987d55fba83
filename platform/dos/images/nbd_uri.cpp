// SPDX-License-Identifier: Apache-2.0
#include "nbd_uri.h"

#include <string_view>

namespace dos {

namespace {

// Matched as exact, case-sensitive prefixes.
constexpr std::string_view kSchemes[] = {"nbd://", "nbds://", "nbd+unix://", "nbds+unix://"};

// The query parameters that say where the export is rather than who may reach it.
bool IsPlace(std::string_view parameter) { return parameter.starts_with("socket="); }

}  // namespace

// A prefix match alone; the rest of the URI is left to libnbd.
bool IsNbdUri(const std::string &name)
{
    for (std::string_view scheme : kSchemes)
        if (name.starts_with(scheme))
            return true;
    return false;
}

std::string UriWithoutSecrets(const std::string &uri)
{
    // The authority begins right after the scheme's "://".
    const size_t authority = uri.find("://") + 3;
    const size_t pathStart = uri.find_first_of("/?#", authority);
    std::string_view host = std::string_view(uri).substr(authority, pathStart - authority);
    // Drops everything up to the last @, so user:pw@host:10809 becomes host:10809.
    if (const size_t at = host.rfind('@'); at != std::string_view::npos)
        host.remove_prefix(at + 1);
    std::string clean = uri.substr(0, authority) + std::string(host);
    if (pathStart == std::string::npos)
        return clean;
    const size_t queryStart = uri.find_first_of("?#", pathStart);
    clean += uri.substr(pathStart, queryStart - pathStart);
    // Without a query, or with only a fragment, the URI ends here and any fragment is dropped.
    if (queryStart == std::string::npos || uri[queryStart] == '#')
        return clean;
    const size_t queryEnd = uri.find('#', queryStart);
    std::string_view query = std::string_view(uri).substr(queryStart + 1, queryEnd - queryStart - 1);
    char separator = '?';
    // Only parameters saying where the export is survive: ?tls=require&socket=/run/s becomes
    // ?socket=/run/s, and the first kept one takes the ? separator.
    while (!query.empty()) {
        const size_t amp = query.find('&');
        const std::string_view parameter = query.substr(0, amp);
        if (IsPlace(parameter)) {
            clean += separator;
            clean += parameter;
            separator = '&';
        }
        query.remove_prefix(amp == std::string_view::npos ? query.size() : amp + 1);
    }
    return clean;
}

}  // namespace dos
