// Request targets, query strings and launch links come from outside. Split the input at its first
// NUL into a target (or link) and a text: the target's path and query must read as the request
// shows them, any text must decode, and encoding then decoding must give the text back. The text,
// cut at its 0x01 bytes, is also a list of web API parameters: the URL MakeUrl builds from them
// must give them back, and the target as a method name is refused or reaches no other path.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "framework/network/KWebBase.h"
#include "platform/host/Application.h"
#include "platform/web/HttpListenerRequest.h"
#include "platform/web/UrlEncoding.h"

namespace {

[[noreturn]] void Fail(const char* what, std::string_view detail) {
    std::fprintf(stderr, "UrlFuzz: %s\n%.*s\n", what, static_cast<int>(detail.size()), detail.data());
    std::abort();
}

bool Unreserved(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '_' || c == '.' || c == '~';
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const std::size_t cut = input.find('\0');
    const std::string target(input.substr(0, cut));
    const std::string text(cut == std::string_view::npos ? std::string_view() : input.substr(cut + 1));

    Engine::HttpListenerRequest::Parts parts;
    parts.method = "GET";
    parts.rawUrl = target;
    const Engine::HttpListenerRequest request(std::move(parts));
    const std::size_t question = target.find('?');
    if (request.Path() != target.substr(0, question)) {
        Fail("the path is not the target before its '?'", target);
    }
    const auto expected =
        question == std::string::npos
            ? std::vector<std::pair<std::string, std::string>>()
            : Engine::UrlEncoding::ParseQuery(std::string_view(target).substr(question + 1));
    if (request.QueryString() != expected) {
        Fail("the request's query is not the parsed query", target);
    }
    for (const auto& [name, value] : request.QueryString()) {
        if (request.GetQueryValue(name) == std::nullopt) {
            Fail("a query name the request has cannot be looked up", name);
        }
    }

    (void)Engine::UrlEncoding::Decode(text);
    const std::string encoded = Engine::UrlEncoding::Encode(text);
    for (const char c : encoded) {
        if (!Unreserved(c) && c != '%' && c != '+') {
            Fail("encoding left a reserved character", encoded);
        }
    }
    if (Engine::UrlEncoding::Decode(encoded) != text) {
        Fail("decoding the encoded text does not give it back", text);
    }
    // A pair of encoded parts is one pair again, whatever the parts hold.
    const auto pairs = Engine::UrlEncoding::ParseQuery(encoded + "=" + Engine::UrlEncoding::Encode(target));
    if (pairs.size() != 1 || pairs[0].first != text || pairs[0].second != target) {
        Fail("an encoded pair does not parse back to itself", text);
    }

    std::vector<std::string> segments;
    for (std::size_t at = 0; at <= text.size();) {
        const std::size_t end = std::min(text.find('\x01', at), text.size());
        segments.push_back(text.substr(at, end - at));
        at = end + 1;
    }
    const bool odd = segments.size() % 2 != 0;
    std::string url;
    try {
        url = Oskel::Network::KWebBase::MakeUrl("http://h/api", "m", segments);
        if (odd)
            Fail("an odd count of segments was taken", text);
    } catch (const std::invalid_argument&) {
        if (!odd)
            Fail("an even count of segments was refused", text);
        segments.pop_back();
        url = Oskel::Network::KWebBase::MakeUrl("http://h/api", "m", segments);
    }
    std::vector<std::string> back;
    if (url != "http://h/api/m") {
        if (url.rfind("http://h/api/m?", 0) != 0 || url.find_first_of("#/ \r\n&", 15) != std::string::npos)
            Fail("the parameters left the query", url);
        const std::string query = url.substr(15);
        for (std::size_t at = 0; at <= query.size();) {
            const std::size_t end = std::min(query.find(',', at), query.size());
            const std::string pair = query.substr(at, end - at);
            const std::size_t equals = pair.find('=');
            if (equals == std::string::npos || pair.find('=', equals + 1) != std::string::npos)
                Fail("a parameter is not one name=value pair", url);
            back.push_back(Engine::UrlEncoding::Decode(pair.substr(0, equals)));
            back.push_back(Engine::UrlEncoding::Decode(pair.substr(equals + 1)));
            at = end + 1;
        }
    }
    if (back != segments)
        Fail("the URL's query does not give the parameters back", text);
    try {
        const std::string named = Oskel::Network::KWebBase::MakeUrl("http://h/api", target, {});
        if (named != "http://h/api/" + target || target.find_first_of("/?#") != std::string::npos ||
            target.find("..") != std::string::npos)
            Fail("a method name reaching another path or a query was taken", target);
    } catch (const std::invalid_argument&) {
    }

    // A launch link is kept as it came, for the game to read.
    Engine::Application::OpenLaunchLink(target);
    if (Engine::Application::absoluteURL() != target) {
        Fail("the launch link changed on its way", target);
    }
    return 0;
}
