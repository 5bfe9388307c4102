#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "framework/network/KWebBase.h"
#include "framework/network/eWebRequestMethod.h"
#include "platform/tasks/Task.h"
#include "platform/web/DownloadHandler.h"
#include "platform/web/MultipartFormSection.h"
#include "platform/web/WebRequest.h"

namespace Oskel::Network {

/// Calls of the web API through the engine's web request, which starts and ends on the main
/// thread: call these there. An HTTP error status still yields its body (the API's envelope
/// explains it); only a failed exchange logs its error (without the URL's query) and yields "".
class KEngineWebRequest {
public:
    KEngineWebRequest() = delete;

    /// What a call with a data object sends: form fields, multipart sections, text or bytes.
    using Form = std::map<std::string, std::string>;
    using Sections = std::vector<Engine::MultipartFormSection>;
    using Bytes = std::vector<std::uint8_t>;
    using Data1 = std::variant<std::monostate, Form, Sections, std::string, Bytes>;
    /// The multipart boundary, as bytes; none for a generated one.
    using Data2 = std::optional<Bytes>;

    /// Sends `req` and waits for it; the body, also for an HTTP error status, or none (logged as
    /// an error) when no whole answer came.
    static Engine::Task<std::optional<Engine::DownloadHandler>> SendWebRequest(Engine::WebRequest req);

    /// Get: a GET of MakeUrl(BaseUrl, method_name, parameters); Post: a POST of the first
    /// parameter (or "") as form-encoded text; any other method: "" without sending.
    static Engine::Task<std::string> SendWebMessageText(eWebRequestMethod method_type,
                                                        std::string method_name,
                                                        std::vector<std::string> parameters);
    /// Get: a GET; Post: a form of a Form, a multipart post of Sections (with `data2` as the
    /// boundary when given); Put: a PUT of text or bytes; any other method: "" without sending.
    /// A Post or Put of data it cannot send, or a boundary outside the multipart character set or
    /// found in a section, throws std::invalid_argument.
    static Engine::Task<std::string> SendWebMessageText(eWebRequestMethod method_type,
                                                        std::string method_name, Data1 data1, Data2 data2);

    static Engine::Task<std::optional<std::string>> SendWebMessage(eWebRequestMethod method_type,
                                                                   std::string method_name,
                                                                   std::vector<std::string> parameters);
    static Engine::Task<std::optional<std::string>> SendWebMessage(eWebRequestMethod method_type,
                                                                   std::string method_name, Data1 data1,
                                                                   Data2 data2);
    template <class T>
    static Engine::Task<std::pair<std::optional<std::string>, T>> SendWebMessage(
        eWebRequestMethod method_type, std::string method_name, std::vector<std::string> parameters) {
        std::string body =
            co_await SendWebMessageText(method_type, std::move(method_name), std::move(parameters));
        co_return KWebBase::ParseWebResponse<T>(body);
    }
    template <class T>
    static Engine::Task<std::pair<std::optional<std::string>, T>> SendWebMessage(
        eWebRequestMethod method_type, std::string method_name, Data1 data1, Data2 data2) {
        std::string body = co_await SendWebMessageText(method_type, std::move(method_name), std::move(data1),
                                                       std::move(data2));
        co_return KWebBase::ParseWebResponse<T>(body);
    }

private:
    static Engine::Task<std::string> BodyText(Engine::WebRequest req);
};

}  // namespace Oskel::Network
