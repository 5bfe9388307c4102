// Request targets, query strings and launch links come from outside. Split the input at its first
// NUL into a target (or link) and a text: the target's path and query must read as the request
// shows them, any text must decode, and encoding then decoding must give the text back.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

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

    // A launch link is kept as it came, for the game to read.
    Engine::Application::OpenLaunchLink(target);
    if (Engine::Application::absoluteURL() != target) {
        Fail("the launch link changed on its way", target);
    }
    return 0;
}
