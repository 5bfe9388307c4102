/*
 * Carries a user id from a launch link into NetworkManager::uuid. While the component is enabled,
 * its handler is registered with the application; a link goes through GetQueryParameter, which
 * checks and splits the URL, and then DeepLinkHandle, which checks the id before storing it. Both
 * are static and the handler captures nothing, so no component instance is held by it.
 */
#include "school/DeepLinkManager.h"

#include <cctype>

#include "framework/shell/KLogger.h"
#include "platform/host/Application.h"
#include "platform/reflect/Reflect.h"
#include "platform/web/UrlEncoding.h"
#include "school/NetworkManager.h"
#include "school/UserId.h"

ENGINE_REFLECT_DEFINE(Oskel::Pennyroad::DeepLinkManager);

namespace Oskel::Pennyroad {

namespace {

/// Why `url` is not an absolute URI ("" when it is one): a scheme (a letter, then letters,
/// digits, '+', '-' or '.') and ':', and no space or control character anywhere.
std::string AbsoluteUriProblem(std::string_view url) {
    const std::size_t colon = url.find(':');
    if (colon == std::string_view::npos || colon == 0 || !std::isalpha(static_cast<unsigned char>(url[0]))) {
        return "Invalid URI: the format of the URI could not be determined.";
    }
    for (std::size_t at = 1; at < colon; ++at) {
        const unsigned char c = static_cast<unsigned char>(url[at]);
        if (!std::isalnum(c) && c != '+' && c != '-' && c != '.') {
            return "Invalid URI: the URI scheme is not valid.";
        }
    }
    for (const char c : url) {
        // Without the cast, a platform with signed char would see UTF-8 bytes from 0x80 up as
        // negative, and the <= 0x20 test would refuse them as control characters.
        const unsigned char byte = static_cast<unsigned char>(c);
        if (byte <= 0x20 || byte == 0x7F) {
            return "Invalid URI: the URI contains a space or a control character.";
        }
    }
    return {};
}

}  // namespace

void DeepLinkManager::OnEnable() {
    Engine::Application::SetLaunchLinkHandler(
        [](const std::string& url) { DeepLinkHandle(GetQueryParameter(url, kUserIdParameter)); });
}

void DeepLinkManager::OnDisable() {
    // Links that arrive meanwhile wait for the next handler instead of reaching a dead one.
    Engine::Application::SetLaunchLinkHandler(nullptr);
}

void DeepLinkManager::DeepLinkHandle(const std::optional<std::string>& uuid) {
    if (!uuid) {
        return;
    }
    std::string why;
    if (!UserId::IsUsable(*uuid, &why)) {
        KLogger::WriteError("The launch link's user id is refused: {0}", {why});
        return;
    }
    // Reached only with a usable id, so a link without one, or with a refused one, leaves the
    // earlier uuid in place.
    NetworkManager::uuid = *uuid;
}

std::optional<std::string> DeepLinkManager::GetQueryParameter(std::string_view url, std::string_view key) {
    if (const std::string problem = AbsoluteUriProblem(url); !problem.empty()) {
        KLogger::WriteError("URL 파싱 중 오류 발생: {0}", {problem});
        return std::nullopt;
    }
    // The fragment goes first so that a '?' behind the '#' does not count as a query:
    // "a:b#c?uuid=7" has none. Without a '#', substr takes the whole url.
    const std::string_view beforeFragment = url.substr(0, url.find('#'));
    const std::size_t question = beforeFragment.find('?');
    if (question == std::string_view::npos) {
        return std::nullopt;
    }
    const std::string_view query = beforeFragment.substr(question + 1);
    for (const auto& [name, value] : Engine::UrlEncoding::ParseQuery(query)) {
        if (name == key) {
            return value;
        }
    }
    return std::nullopt;
}

}  // namespace Oskel::Pennyroad
