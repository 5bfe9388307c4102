/*
 * Takes a listener prefix apart and tells whether a request target falls under the resulting
 * paths. Parse eats the text from the left: scheme, then host and port up to the first slash, then
 * the path. Of the host it keeps only whether it is a loopback name. PathServed relies on the
 * closing slash that Parse insists on, since it makes a match end at a segment border.
 */
#include "platform/web/HttpListenerPrefix.h"

#include <algorithm>
#include <stdexcept>

namespace Engine::Detail {

HttpListenerPrefix HttpListenerPrefix::Parse(const std::string& text) {
    const auto fail = [&](const std::string& why) {
        return std::invalid_argument("HttpListener: invalid prefix '" + text + "': " + why);
    };
    HttpListenerPrefix prefix;
    std::string_view rest = text;
    if (rest.substr(0, 7) == "http://") {
        rest.remove_prefix(7);
    } else if (rest.substr(0, 8) == "https://") {
        prefix.secure = true;
        rest.remove_prefix(8);
    } else {
        throw fail("it must start with http:// or https://");
    }
    const std::size_t slash = rest.find('/');
    if (slash == std::string_view::npos)
        throw fail("it must end with '/'");
    const std::string_view authority = rest.substr(0, slash);
    prefix.path = std::string(rest.substr(slash));
    if (prefix.path.back() != '/')
        throw fail("it must end with '/'");
    std::string_view host = authority;
    std::string_view port;
    // Brackets keep an IPv6 address's own colons apart from the port's: in [::1]:8080 the bracket
    // closes at index 4, so the host is ::1 and the port starts at 6.
    if (!authority.empty() && authority.front() == '[') {
        const std::size_t close = authority.find(']');
        if (close == std::string_view::npos)
            throw fail("unclosed '['");
        host = authority.substr(1, close - 1);
        if (close + 1 < authority.size()) {
            if (authority[close + 1] != ':')
                throw fail("text after the address");
            port = authority.substr(close + 2);
        }
    } else if (const std::size_t colon = authority.rfind(':'); colon != std::string_view::npos) {
        host = authority.substr(0, colon);
        port = authority.substr(colon + 1);
    }
    if (host.empty())
        throw fail("no host");
    if (port.empty()) {
        prefix.port = prefix.secure ? 443 : 80;
    } else {
        int value = 0;
        for (const char c : port) {
            // Testing the value before it grows keeps it at 655359 or less, so a long run of
            // digits cannot overflow the int.
            if (c < '0' || c > '9' || value > 65535)
                throw fail("bad port");
            value = value * 10 + (c - '0');
        }
        // A final value such as 65536 leaves the loop untested; the length test also refuses
        // zero-padded ports such as 000080.
        if (value > 65535 || port.size() > 5)
            throw fail("bad port");
        prefix.port = value;
    }
    prefix.loopback = host == "localhost" || host == "127.0.0.1" || host == "::1";
    return prefix;
}

bool PathServed(const std::vector<std::string>& paths, std::string_view target) {
    const std::string_view path = target.substr(0, target.find('?'));
    // A prefix "/a/" serves "/a" as well as everything under it.
    return std::any_of(paths.begin(), paths.end(), [&](const std::string& prefix) {
        if (path.size() >= prefix.size())
            return path.compare(0, prefix.size(), prefix) == 0;
        // Target /a?x=1 gives the path /a, one character short of /a/, and matches; an empty path
        // matches the prefix / the same way.
        return (path.empty() || path.back() != '/') && path.size() + 1 == prefix.size() &&
               prefix.compare(0, path.size(), path) == 0;
    });
}

}  // namespace Engine::Detail
