#include "framework/network/KEngineWebRequest.h"

#include <stdexcept>

#include "framework/network/MainThreadPoll.h"
#include "framework/network/UrlRedaction.h"
#include "framework/shell/KLogger.h"
#include "platform/web/WWWForm.h"
#include "platform/web/WebRequestResult.h"

namespace Oskel::Network {

Engine::Task<std::optional<Engine::DownloadHandler>> KEngineWebRequest::SendWebRequest(
    Engine::WebRequest req) {
    Engine::WebRequestAsyncOperation operation = req.SendWebRequest();
    Engine::Task<void> finished = Detail::WhenReadyOnMainThread([operation] { return operation.IsDone(); });
    co_await finished;
    const Engine::WebRequestResult result = req.result();
    if (result != Engine::WebRequestResult::Success && result != Engine::WebRequestResult::ProtocolError) {
        // The error text is the engine's and may quote the URL: its query (a password, say) stays out.
        KLogger::WriteError("{0}", {Detail::WithoutQuery(req.error(), req.url())});
        co_return std::nullopt;
    }
    co_return req.downloadHandler();
}

Engine::Task<std::string> KEngineWebRequest::BodyText(Engine::WebRequest req) {
    std::optional<Engine::DownloadHandler> handler = co_await SendWebRequest(std::move(req));
    co_return handler ? handler->text() : std::string();
}

Engine::Task<std::string> KEngineWebRequest::SendWebMessageText(eWebRequestMethod method_type,
                                                                std::string method_name,
                                                                std::vector<std::string> parameters) {
    if (method_type != eWebRequestMethod::Get && method_type != eWebRequestMethod::Post)
        co_return std::string();
    std::string url = KWebBase::MakeUrl(KWebBase::BaseUrl(), method_name, parameters);
    if (method_type == eWebRequestMethod::Get)
        co_return co_await BodyText(Engine::WebRequest::Get(std::move(url)));
    std::string body = parameters.empty() ? std::string() : parameters.front();
    co_return co_await BodyText(Engine::WebRequest::Post(std::move(url), std::move(body)));
}

Engine::Task<std::string> KEngineWebRequest::SendWebMessageText(eWebRequestMethod method_type,
                                                                std::string method_name, Data1 data1,
                                                                Data2 data2) {
    if (method_type != eWebRequestMethod::Get && method_type != eWebRequestMethod::Post &&
        method_type != eWebRequestMethod::Put)
        co_return std::string();
    std::string url = KWebBase::MakeUrl(KWebBase::BaseUrl(), method_name, {});
    if (method_type == eWebRequestMethod::Get)
        co_return co_await BodyText(Engine::WebRequest::Get(std::move(url)));
    if (method_type == eWebRequestMethod::Post) {
        if (const Form* form = std::get_if<Form>(&data1)) {
            Engine::WWWForm fields;
            for (const auto& [name, value] : *form)
                fields.AddField(name, value);
            co_return co_await BodyText(Engine::WebRequest::Post(std::move(url), fields));
        }
        if (const Sections* sections = std::get_if<Sections>(&data1)) {
            // The engine refuses a boundary outside the multipart set or found in a section's
            // data: such a body would not parse back into the sections sent.
            std::string boundary = data2 ? std::string(data2->begin(), data2->end()) : std::string();
            if (data2 && boundary.empty())
                throw std::invalid_argument("SendWebMessageText: an empty multipart boundary");
            co_return co_await BodyText(
                Engine::WebRequest::Post(std::move(url), *sections, std::move(boundary)));
        }
        throw std::invalid_argument("SendWebMessageText: a Post sends a form or multipart sections");
    }
    if (const std::string* text = std::get_if<std::string>(&data1))
        co_return co_await BodyText(Engine::WebRequest::Put(std::move(url), *text));
    if (const Bytes* bytes = std::get_if<Bytes>(&data1))
        co_return co_await BodyText(Engine::WebRequest::Put(std::move(url), *bytes));
    throw std::invalid_argument("SendWebMessageText: a Put sends text or bytes");
}

Engine::Task<std::optional<std::string>> KEngineWebRequest::SendWebMessage(
    eWebRequestMethod method_type, std::string method_name, std::vector<std::string> parameters) {
    std::string body =
        co_await SendWebMessageText(method_type, std::move(method_name), std::move(parameters));
    co_return KWebBase::ParseWebResponse(body);
}

Engine::Task<std::optional<std::string>> KEngineWebRequest::SendWebMessage(eWebRequestMethod method_type,
                                                                           std::string method_name,
                                                                           Data1 data1, Data2 data2) {
    std::string body =
        co_await SendWebMessageText(method_type, std::move(method_name), std::move(data1), std::move(data2));
    co_return KWebBase::ParseWebResponse(body);
}

}  // namespace Oskel::Network
