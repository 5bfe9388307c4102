#include "framework/network/KWebBase.h"

#include <mutex>
#include <stdexcept>

#include "framework/shell/KDeploymentSettings.h"
#include "platform/core/Settings.h"
#include "platform/web/UrlEncoding.h"

namespace Oskel::Network {

namespace {

std::mutex& BaseUrlMutex() {
    static std::mutex mutex;
    return mutex;
}

std::optional<std::string>& SetBase() {
    static std::optional<std::string> url;
    return url;
}

/// Why `method_name` cannot name an API method, or "" when it can.
std::string MethodNameFault(std::string_view method_name) {
    for (const char c : method_name) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7F)
            return "holds a control character";
        if (c == '/' || c == '?' || c == '#')
            return std::string("holds '") + c + "'";
    }
    if (method_name.find("..") != std::string_view::npos)
        return "holds '..'";
    return {};
}

}  // namespace

std::string KWebBase::BaseUrl() {
    {
        std::lock_guard lock(BaseUrlMutex());
        if (SetBase())
            return *SetBase();
    }
    std::string setting = Engine::Settings::Get(KDeploymentSettings::kWebApiBaseUrl);
    return setting.empty() ? std::string(kDefaultBaseUrl) : setting;
}

void KWebBase::SetBaseUrl(std::string url) {
    std::lock_guard lock(BaseUrlMutex());
    SetBase() = std::move(url);
}

std::string KWebBase::MakeUrl(std::string_view base_url, std::string_view method_name,
                              const std::vector<std::string>& segments) {
    if (const std::string fault = MethodNameFault(method_name); !fault.empty())
        throw std::invalid_argument("MakeUrl: the method name " + fault);
    if (segments.size() % 2 != 0)
        throw std::invalid_argument("MakeUrl: the segments hold " + std::to_string(segments.size()) +
                                    " items, not names and values in pairs");
    std::string url;
    url.reserve(base_url.size() + 1 + method_name.size());
    url.append(base_url).append("/").append(method_name);
    if (segments.empty())
        return url;
    url += '?';
    for (std::size_t i = 0; i < segments.size(); i += 2) {
        if (i > 0)
            url += ',';
        url += Engine::UrlEncoding::Encode(segments[i]);
        url += '=';
        url += Engine::UrlEncoding::Encode(segments[i + 1]);
    }
    return url;
}

std::optional<Engine::Json> KWebBase::Envelope(std::string_view response, std::string& error) {
    std::string parse_error;
    std::optional<Engine::Json> json = Engine::JsonDocument::Parse(response, &parse_error);
    if (!json) {
        error = "The response is not JSON: " + parse_error;
        return std::nullopt;
    }
    if (!json->is_array() || json->empty()) {
        error = "The response is not a JSON array with at least one element";
        return std::nullopt;
    }
    return json;
}

std::optional<std::string> KWebBase::ResultText(const Engine::Json& envelope) {
    if (!envelope[0].is_string())
        return std::nullopt;
    return envelope[0].get<std::string>();
}

std::optional<std::string> KWebBase::ParseWebResponse(std::string_view response) {
    std::string error;
    std::optional<Engine::Json> envelope = Envelope(response, error);
    if (!envelope)
        throw KWebResponseError(error);
    return ResultText(*envelope);
}

}  // namespace Oskel::Network
