#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "framework/network/KWebBase.h"
#include "framework/network/KWebClient.h"
#include "framework/network/eWebRequestMethod.h"
#include "platform/tasks/Task.h"

namespace Oskel::Network {

/// Calls of the web API through KWebClient: Get and Delete with name/value parameters, Post, Put
/// and Patch with a data object sent as JSON. Any other method yields "WrongUse" and sends
/// nothing. The answer's body is unpacked as the envelope (KWebBase::ParseWebResponse), so a
/// failed request (its body "") fails the non-generic forms with KWebResponseError and gives the
/// error's message as result text in the generic ones. Readers continue on the main thread after
/// an answer, as KWebClient's do.
class KWebRequest {
public:
    KWebRequest() = delete;

    static constexpr const char* kWrongUse = "WrongUse";

    /// A data object sent as the JSON of the engine's object serializer, made when the call is.
    struct Data {
        template <class T>
        Data(const T& data)  // NOLINT(google-explicit-constructor): any reflected object is data
            : content(KWebClient::MakeJsonContent(data)) {}
        Engine::HttpContent content;
    };

    static Engine::Task<std::optional<std::string>> SendWebMessage(eWebRequestMethod method_type,
                                                                   std::string method_name,
                                                                   std::vector<std::string> parameters);
    static Engine::Task<std::optional<std::string>> SendWebMessage(eWebRequestMethod method_type,
                                                                   std::string method_name, Data data);

    template <class T>
    static Engine::Task<std::pair<std::optional<std::string>, T>> SendWebMessage(
        eWebRequestMethod method_type, std::string method_name, std::vector<std::string> parameters) {
        std::optional<std::string> body =
            co_await SendText(method_type, std::move(method_name), std::move(parameters));
        if (!body)
            co_return std::pair<std::optional<std::string>, T>{kWrongUse, T{}};
        co_return KWebBase::ParseWebResponse<T>(*body);
    }
    template <class T>
    static Engine::Task<std::pair<std::optional<std::string>, T>> SendWebMessage(
        eWebRequestMethod method_type, std::string method_name, Data data) {
        std::optional<std::string> body =
            co_await SendText(method_type, std::move(method_name), std::move(data));
        if (!body)
            co_return std::pair<std::optional<std::string>, T>{kWrongUse, T{}};
        co_return KWebBase::ParseWebResponse<T>(*body);
    }

private:
    /// The answer's body text, or none for a method the form does not serve (nothing sent).
    static Engine::Task<std::optional<std::string>> SendText(eWebRequestMethod method_type,
                                                             std::string method_name,
                                                             std::vector<std::string> parameters);
    static Engine::Task<std::optional<std::string>> SendText(eWebRequestMethod method_type,
                                                             std::string method_name, Data data);
};

}  // namespace Oskel::Network
