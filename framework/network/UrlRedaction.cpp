/*
 * Splits URLs at the first '?' or '#', so that log text can leave out what follows.
 */
#include "framework/network/UrlRedaction.h"

namespace Oskel::Network::Detail {

std::string UrlPath(std::string_view url) {
    return std::string(url.substr(0, url.find_first_of("?#")));
}

std::string WithoutQuery(std::string text, std::string_view url) {
    const std::size_t start = url.find_first_of("?#");
    if (start == std::string_view::npos)
        return text;
    const std::string_view query = url.substr(start);
    // The search resumes at the same index because the erase moved the following text there;
    // `query` holds at least its '?' or '#', so each pass shortens the text.
    for (std::size_t at = text.find(query); at != std::string::npos; at = text.find(query, at))
        text.erase(at, query.size());
    return text;
}

}  // namespace Oskel::Network::Detail
