/*
 * Sends web API calls in two layers. The SendText overloads check that the method fits the form,
 * build the URL from KWebBase::BaseUrl and pick the matching KWebClient call; the SendWebMessage
 * overloads await that text and unpack it. An empty optional between the layers means that nothing
 * was sent, which is different from an empty body.
 */
#include "framework/network/KWebRequest.h"

namespace Oskel::Network {

// The arguments are taken by value because the coroutine may outlive the caller's expression;
// references could dangle across a co_await.
Engine::Task<std::optional<std::string>> KWebRequest::SendText(eWebRequestMethod method_type,
                                                               std::string method_name,
                                                               std::vector<std::string> parameters) {
    if (method_type != eWebRequestMethod::Get && method_type != eWebRequestMethod::Delete)
        co_return std::nullopt;
    std::string url = KWebBase::MakeUrl(KWebBase::BaseUrl(), method_name, parameters);
    if (method_type == eWebRequestMethod::Get)
        co_return co_await KWebClient::GetStringAsync(std::move(url));
    co_return co_await KWebClient::DeleteStringAsync(std::move(url));
}

Engine::Task<std::optional<std::string>> KWebRequest::SendText(eWebRequestMethod method_type,
                                                               std::string method_name, Data data) {
    if (method_type != eWebRequestMethod::Post && method_type != eWebRequestMethod::Put &&
        method_type != eWebRequestMethod::Patch)
        co_return std::nullopt;
    // The parameter list is empty because the data travels in the request body, not in the URL.
    std::string url = KWebBase::MakeUrl(KWebBase::BaseUrl(), method_name, {});
    if (method_type == eWebRequestMethod::Post)
        co_return co_await KWebClient::PostStringAsync(std::move(url), std::move(data.content));
    if (method_type == eWebRequestMethod::Put)
        co_return co_await KWebClient::PutStringAsync(std::move(url), std::move(data.content));
    co_return co_await KWebClient::PatchStringAsync(std::move(url), std::move(data.content));
}

Engine::Task<std::optional<std::string>> KWebRequest::SendWebMessage(eWebRequestMethod method_type,
                                                                     std::string method_name,
                                                                     std::vector<std::string> parameters) {
    std::optional<std::string> body =
        co_await SendText(method_type, std::move(method_name), std::move(parameters));
    // This tests for a missing value, not for empty text: a body of "" goes on to
    // ParseWebResponse.
    if (!body)
        co_return std::string(kWrongUse);
    co_return KWebBase::ParseWebResponse(*body);
}

Engine::Task<std::optional<std::string>> KWebRequest::SendWebMessage(eWebRequestMethod method_type,
                                                                     std::string method_name, Data data) {
    std::optional<std::string> body = co_await SendText(method_type, std::move(method_name), std::move(data));
    // Reached with no value when, for example, Get is combined with a data object.
    if (!body)
        co_return std::string(kWrongUse);
    co_return KWebBase::ParseWebResponse(*body);
}

}  // namespace Oskel::Network
