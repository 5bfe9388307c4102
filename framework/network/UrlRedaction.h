#pragma once

#include <string>
#include <string_view>

namespace Oskel::Network::Detail {

/// `url` without its query and fragment: what log lines may show of a request, as the query may
/// carry a password.
std::string UrlPath(std::string_view url);
/// `text` (an error's message) with every copy of `url`'s query taken out.
std::string WithoutQuery(std::string text, std::string_view url);

}  // namespace Oskel::Network::Detail
