#include "framework/network/KWebClient.h"

#include <exception>
#include <mutex>
#include <string_view>
#include <utility>

#include "framework/events/KAwaitExtensions.h"
#include "framework/events/KScheduler.h"
#include "framework/network/MainThreadPoll.h"
#include "framework/network/UrlRedaction.h"
#include "framework/shell/KLogger.h"
#include "platform/json/JsonDocument.h"
#include "platform/web/HttpRequestError.h"
#include "platform/web/HttpUploader.h"

namespace Oskel::Network {

namespace {

using Engine::HttpContent;
using Engine::HttpResponse;
using Engine::Task;
using MaybeResponse = std::optional<HttpResponse>;

/// The shared client and what every request takes from it under one lock: the default headers,
/// the CA file and the body cap. The engine client's own defaults stay empty, so that nothing is
/// read from it unlocked while a setter runs on another thread.
struct Shared {
    std::mutex mutex;
    Engine::HttpHeaders headers;
    std::string caFile;
    std::size_t maxBodyBytes = KWebClient::kDefaultMaxResponseBytes;
    Engine::HttpClient client;

    Shared() { headers.Add(KWebClient::CONTENT_TYPE, "application/json"); }

    static Shared& Get() {
        // Never destroyed: requests may still be ending on the web thread as the process exits.
        static Shared* shared = new Shared();
        return *shared;
    }

    Task<HttpResponse> Send(std::string method, std::string url, std::optional<HttpContent> content) {
        Engine::HttpRequestMessage message;
        message.method = std::move(method);
        message.url = std::move(url);
        message.content = std::move(content);
        {
            std::lock_guard lock(mutex);
            message.headers = headers;
            // The client's settings are read at send time; changed under the same lock they are
            // never read half-written.
            client.SetCaFile(caFile);
            client.SetMaxResponseContentBufferSize(maxBodyBytes);
            return client.SendAsync(std::move(message), Engine::HttpCompletionOption::ResponseContentRead);
        }
    }
};

/// Outside text goes in as an argument: a brace in it must not be read as a format item.
void LogText(const std::string& text) {
    KLogger::Write("{0}", {text});
}

/// One attempt of a base request. The whole body is read with the answer (as one transfer, without
/// a second completion for the body), so an answer whose body failed, cut short or past the cap,
/// is a DataProcessing error here: the base requests log it like any failure, while the body
/// readers (`for_reader`) let it fail their task, as an error while reading the body does.
Task<MaybeResponse> BaseRequest(std::string_view name, std::string method, std::string url,
                                std::optional<HttpContent> content, bool for_reader = false) {
    const std::string operation(name);
    const std::string sent_url = url;
    try {
        HttpResponse response =
            co_await Shared::Get().Send(std::move(method), std::move(url), std::move(content));
        if (response.IsSuccessStatusCode())
            co_return response;
    } catch (const Engine::HttpRequestError& error) {
        if (for_reader && error.kind() == Engine::HttpErrorKind::DataProcessing)
            throw Engine::HttpRequestError(error.kind(), Detail::WithoutQuery(error.what(), sent_url),
                                           error.statusCode());
        LogText(Detail::WithoutQuery(error.what(), sent_url));
    } catch (const std::exception& error) {
        LogText(Detail::WithoutQuery(error.what(), sent_url));
    }
    KLogger::Write("{0} : Retry..?", {operation});
    co_return std::nullopt;
}

Task<std::string> ReadString(Task<MaybeResponse> request) {
    MaybeResponse response = co_await request;
    if (!response)
        co_return std::string();
    std::string body = co_await response->ReadAsStringAsync();
    co_await KScheduler::WaitMainThread();
    co_return body;
}

Task<std::shared_ptr<std::istream>> ReadStream(Task<MaybeResponse> request) {
    MaybeResponse response = co_await request;
    if (!response)
        co_return nullptr;
    std::shared_ptr<std::istream> body = co_await response->ReadAsStreamAsync();
    co_await KScheduler::WaitMainThread();
    co_return body;
}

Task<std::optional<KWebClient::Bytes>> ReadBytes(Task<MaybeResponse> request) {
    MaybeResponse response = co_await request;
    if (!response)
        co_return std::nullopt;
    KWebClient::Bytes body = co_await response->ReadAsByteArrayAsync();
    co_await KScheduler::WaitMainThread();
    co_return body;
}

/// Hands progress to the main thread, where callers may touch engine objects.
Engine::HttpUploader::ProgressHandler OnMainThread(KWebClient::ProgressHandler handler) {
    if (!handler)
        return {};
    return [handler = std::move(handler)](long long sent, long long total) {
        KScheduler::RunOnMainScheduler([handler, sent, total] { handler(sent, total); });
    };
}

Task<bool> UploadOnce(std::string url, std::string content_type,
                      std::shared_ptr<const KWebClient::Bytes> data,
                      KWebClient::ProgressHandler fun_progress) {
    // One uploader per upload: its header and progress handler belong to this upload alone.
    auto uploader = std::make_shared<Engine::HttpUploader>();
    {
        Shared& shared = Shared::Get();
        std::lock_guard lock(shared.mutex);
        uploader->SetCaFile(shared.caFile);
    }
    uploader->SetProgressHandler(OnMainThread(std::move(fun_progress)));
    KLogger::Write("BinaryUpload Try");
    uploader->Headers().Set(KWebClient::CONTENT_TYPE, content_type);
    try {
        std::shared_ptr<Engine::HttpUploadStream> stream =
            uploader->OpenWrite(url, "POST", static_cast<long long>(data->size()));
        std::size_t offset = 0;
        for (const std::size_t size : KWebClient::UploadChunkSizes(data->size())) {
            co_await stream->WriteAsync(
                std::string_view(reinterpret_cast<const char*>(data->data()) + offset, size));
            offset += size;
        }
        // An error status faults this with a Protocol error: the upload did not succeed.
        co_await stream->CloseAsync();
    } catch (const Engine::HttpRequestError& error) {
        KLogger::Write("BinaryUpload Fail : {0}", {Detail::WithoutQuery(error.what(), url)});
        co_return false;
    }
    KLogger::Write("BinaryUpload Complate");
    co_return true;
}

Task<bool> UploadWithRetries(std::string url, std::string content_type,
                             std::shared_ptr<const KWebClient::Bytes> data, int retry_count,
                             KWebClient::ProgressHandler fun_progress) {
    bool done = co_await UploadOnce(url, content_type, data, fun_progress);
    for (int retries = 0; !done && retries < retry_count; ++retries)
        done = co_await UploadOnce(url, content_type, data, fun_progress);
    co_return done;
}

}  // namespace

Task<MaybeResponse> KWebClient::PostAsync(std::string url, HttpContent content) {
    return BaseRequest("PostAsync", "POST", std::move(url), std::move(content));
}

Task<MaybeResponse> KWebClient::GetAsync(std::string url) {
    return BaseRequest("GetAsync", "GET", std::move(url), std::nullopt);
}

Task<MaybeResponse> KWebClient::PutAsync(std::string url, HttpContent content) {
    return BaseRequest("PutAsync", "PUT", std::move(url), std::move(content));
}

Task<MaybeResponse> KWebClient::DeleteAsync(std::string url) {
    return BaseRequest("DeleteAsync", "DELETE", std::move(url), std::nullopt);
}

Task<MaybeResponse> KWebClient::PatchAsync(std::string, HttpContent) {
    co_await Detail::NextFrameOnMainThread();
    co_return std::nullopt;
}

Task<std::string> KWebClient::PostStringAsync(std::string url, HttpContent content) {
    return ReadString(BaseRequest("PostAsync", "POST", std::move(url), std::move(content), true));
}
Task<std::shared_ptr<std::istream>> KWebClient::PostStreamAsync(std::string url, HttpContent content) {
    return ReadStream(BaseRequest("PostAsync", "POST", std::move(url), std::move(content), true));
}
Task<std::optional<KWebClient::Bytes>> KWebClient::PostBinaryAsync(std::string url, HttpContent content) {
    return ReadBytes(BaseRequest("PostAsync", "POST", std::move(url), std::move(content), true));
}
Task<std::string> KWebClient::GetStringAsync(std::string url) {
    return ReadString(BaseRequest("GetAsync", "GET", std::move(url), std::nullopt, true));
}
Task<std::shared_ptr<std::istream>> KWebClient::GetStreamAsync(std::string url) {
    return ReadStream(BaseRequest("GetAsync", "GET", std::move(url), std::nullopt, true));
}
Task<std::optional<KWebClient::Bytes>> KWebClient::GetByteArrayAsync(std::string url) {
    return ReadBytes(BaseRequest("GetAsync", "GET", std::move(url), std::nullopt, true));
}
Task<std::string> KWebClient::PutStringAsync(std::string url, HttpContent content) {
    return ReadString(BaseRequest("PutAsync", "PUT", std::move(url), std::move(content), true));
}
Task<std::shared_ptr<std::istream>> KWebClient::PutStreamAsync(std::string url, HttpContent content) {
    return ReadStream(BaseRequest("PutAsync", "PUT", std::move(url), std::move(content), true));
}
Task<std::optional<KWebClient::Bytes>> KWebClient::PutByteArrayAsync(std::string url, HttpContent content) {
    return ReadBytes(BaseRequest("PutAsync", "PUT", std::move(url), std::move(content), true));
}
Task<std::string> KWebClient::DeleteStringAsync(std::string url) {
    return ReadString(BaseRequest("DeleteAsync", "DELETE", std::move(url), std::nullopt, true));
}
Task<std::shared_ptr<std::istream>> KWebClient::DeleteStreamAsync(std::string url) {
    return ReadStream(BaseRequest("DeleteAsync", "DELETE", std::move(url), std::nullopt, true));
}
Task<std::optional<KWebClient::Bytes>> KWebClient::DeleteByteArrayAsync(std::string url) {
    return ReadBytes(BaseRequest("DeleteAsync", "DELETE", std::move(url), std::nullopt, true));
}

// A PATCH is never sent: these give the none results after the frame PatchAsync waits.
Task<std::string> KWebClient::PatchStringAsync(std::string url, HttpContent content) {
    co_await PatchAsync(std::move(url), std::move(content));
    co_return std::string();
}
Task<std::shared_ptr<std::istream>> KWebClient::PatchStreamAsync(std::string url, HttpContent content) {
    co_await PatchAsync(std::move(url), std::move(content));
    co_return nullptr;
}
Task<std::optional<KWebClient::Bytes>> KWebClient::PatchByteArrayAsync(std::string url, HttpContent content) {
    co_await PatchAsync(std::move(url), std::move(content));
    co_return std::nullopt;
}

Task<std::string> KWebClient::LongPollingAsync(std::string url) {
    // Its own client, alive until the body is in: destroying it would cancel the request.
    auto client = std::make_unique<Engine::HttpClient>();
    client->SetTimeout(Engine::HttpClient::kInfiniteTimeout);
    {
        Shared& shared = Shared::Get();
        std::lock_guard lock(shared.mutex);
        client->SetCaFile(shared.caFile);
        client->SetMaxResponseContentBufferSize(shared.maxBodyBytes);
    }
    HttpResponse response =
        co_await client->GetAsync(std::move(url), Engine::HttpCompletionOption::ResponseHeadersRead);
    std::string body = co_await response.ReadAsStringAsync();
    co_return body;
}

Task<bool> KWebClient::BinaryUpload(std::string url, std::string content_type, Bytes data,
                                    ProgressHandler fun_progress) {
    return BinaryUpload(std::move(url), std::move(content_type), std::move(data), 0, std::move(fun_progress));
}

Task<bool> KWebClient::BinaryUpload(std::string url, std::string content_type, Bytes data, int retry_count,
                                    ProgressHandler fun_progress) {
    return UploadWithRetries(std::move(url), std::move(content_type),
                             std::make_shared<const Bytes>(std::move(data)), retry_count,
                             std::move(fun_progress));
}

std::vector<std::size_t> KWebClient::UploadChunkSizes(std::size_t total) {
    std::vector<std::size_t> sizes(total / kUploadChunkBytes, kUploadChunkBytes);
    if (total % kUploadChunkBytes != 0)
        sizes.push_back(total % kUploadChunkBytes);
    return sizes;
}

void KWebClient::SetDefaultHeader(const std::string& name, const std::string& value) {
    Shared& shared = Shared::Get();
    std::lock_guard lock(shared.mutex);
    shared.headers.Set(name, value);
}

void KWebClient::SetDefaultHeader(const std::string& name, const std::vector<std::string>& values) {
    Shared& shared = Shared::Get();
    std::lock_guard lock(shared.mutex);
    shared.headers.Set(name, values);
}

void KWebClient::AddDefaultHeader(const std::string& name, const std::string& value) {
    Shared& shared = Shared::Get();
    std::lock_guard lock(shared.mutex);
    shared.headers.Add(name, value);
}

void KWebClient::AddDefaultHeader(const std::string& name, const std::vector<std::string>& values) {
    Shared& shared = Shared::Get();
    std::lock_guard lock(shared.mutex);
    shared.headers.Add(name, values);
}

void KWebClient::RemoveDefaultHeader(const std::string& name, const std::string&) {
    Shared& shared = Shared::Get();
    std::lock_guard lock(shared.mutex);
    shared.headers.Remove(name);
}

Engine::HttpHeaders KWebClient::DefaultHeaders() {
    Shared& shared = Shared::Get();
    std::lock_guard lock(shared.mutex);
    return shared.headers;
}

void KWebClient::SetCaFile(std::string path) {
    Shared& shared = Shared::Get();
    std::lock_guard lock(shared.mutex);
    shared.caFile = std::move(path);
}

void KWebClient::SetMaxResponseBytes(std::size_t bytes) {
    Shared& shared = Shared::Get();
    std::lock_guard lock(shared.mutex);
    shared.maxBodyBytes = bytes;
}

std::size_t KWebClient::MaxResponseBytes() {
    Shared& shared = Shared::Get();
    std::lock_guard lock(shared.mutex);
    return shared.maxBodyBytes;
}

HttpContent KWebClient::MakeJsonContent(const std::map<std::string, std::string>& data) {
    Engine::Json object = Engine::Json::object();
    for (const auto& [name, value] : data)
        object[name] = value;
    return JsonContent(Engine::JsonDocument::Serialize(object));
}

HttpContent KWebClient::MakeMultiformContent(const std::vector<Engine::MultipartFormSection>& parts) {
    return HttpContent::Multipart(parts);
}

std::optional<HttpContent> KWebClient::MakeStreamContent(const Bytes&) {
    return std::nullopt;
}

std::optional<HttpContent> KWebClient::MakeByteArrayContent(const Bytes&) {
    return std::nullopt;
}

HttpContent KWebClient::JsonContent(std::string text) {
    return HttpContent::FromString(std::move(text), "application/json");
}

}  // namespace Oskel::Network
