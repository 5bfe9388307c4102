#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <istream>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/json/JsonObjectSerializer.h"
#include "platform/tasks/Task.h"
#include "platform/web/HttpClient.h"
#include "platform/web/HttpContent.h"
#include "platform/web/HttpResponse.h"
#include "platform/web/MultipartFormSection.h"

namespace Oskel::Network {

/// The framework's HTTP client for JSON web services, on one shared Engine::HttpClient.
///
/// The base requests yield the answer when its status is 200-299; otherwise (an error status, or
/// no answer at all, whose error text is logged first) they log "<Name>Async : Retry..?" and
/// yield none. Nothing is sent again: the line only tells the caller a retry is theirs to make.
/// The body readers read a successful answer's body and then continue on the engine's main
/// thread (KScheduler::WaitMainThread); after a none result they continue wherever the request
/// ended. A body longer than MaxResponseBytes fails the reader's task.
///
/// Default headers may be changed from any thread: requests also start on workers, and each one
/// takes its copy of the defaults under the same lock. TLS certificates are always verified, on
/// the shared client, on the long poll's and on the uploads' (extra CAs: SetCaFile, else the
/// "tls.ca_file" setting).
class KWebClient {
public:
    KWebClient() = delete;

    /// Header name of the default content type and of uploads: an underscore, not a hyphen.
    static constexpr const char* CONTENT_TYPE = "Content_Type";
    /// What a response body may hold at the most unless SetMaxResponseBytes says otherwise.
    static constexpr std::size_t kDefaultMaxResponseBytes = 64u * 1024u * 1024u;
    /// Each awaited write of an upload.
    static constexpr std::size_t kUploadChunkBytes = 1024u * 1024u;

    /// Bytes sent so far and the whole upload's size, delivered on the main thread.
    using ProgressHandler = std::function<void(long long bytesSent, long long totalBytes)>;
    using Bytes = std::vector<std::uint8_t>;

    // Base requests: the answer, or none.
    static Engine::Task<std::optional<Engine::HttpResponse>> PostAsync(std::string url,
                                                                       Engine::HttpContent content);
    static Engine::Task<std::optional<Engine::HttpResponse>> GetAsync(std::string url);
    static Engine::Task<std::optional<Engine::HttpResponse>> PutAsync(std::string url,
                                                                      Engine::HttpContent content);
    static Engine::Task<std::optional<Engine::HttpResponse>> DeleteAsync(std::string url);
    /// Sends nothing: yields none in the next frame.
    static Engine::Task<std::optional<Engine::HttpResponse>> PatchAsync(std::string url,
                                                                        Engine::HttpContent content);

    // Body readers: text ("" for none), a stream (null for none), bytes (none).
    static Engine::Task<std::string> PostStringAsync(std::string url, Engine::HttpContent content);
    static Engine::Task<std::shared_ptr<std::istream>> PostStreamAsync(std::string url,
                                                                       Engine::HttpContent content);
    static Engine::Task<std::optional<Bytes>> PostBinaryAsync(std::string url, Engine::HttpContent content);
    static Engine::Task<std::string> GetStringAsync(std::string url);
    static Engine::Task<std::shared_ptr<std::istream>> GetStreamAsync(std::string url);
    static Engine::Task<std::optional<Bytes>> GetByteArrayAsync(std::string url);
    static Engine::Task<std::string> PutStringAsync(std::string url, Engine::HttpContent content);
    static Engine::Task<std::shared_ptr<std::istream>> PutStreamAsync(std::string url,
                                                                      Engine::HttpContent content);
    static Engine::Task<std::optional<Bytes>> PutByteArrayAsync(std::string url, Engine::HttpContent content);
    static Engine::Task<std::string> DeleteStringAsync(std::string url);
    static Engine::Task<std::shared_ptr<std::istream>> DeleteStreamAsync(std::string url);
    static Engine::Task<std::optional<Bytes>> DeleteByteArrayAsync(std::string url);
    static Engine::Task<std::string> PatchStringAsync(std::string url, Engine::HttpContent content);
    static Engine::Task<std::shared_ptr<std::istream>> PatchStreamAsync(std::string url,
                                                                        Engine::HttpContent content);
    static Engine::Task<std::optional<Bytes>> PatchByteArrayAsync(std::string url,
                                                                  Engine::HttpContent content);

    /// A GET without time limit on a client of its own (without the default headers), completing
    /// at the answer's headers; yields the body text whatever the status. Errors fail the task.
    static Engine::Task<std::string> LongPollingAsync(std::string url);

    /// POSTs `data` as a stream in awaited writes of kUploadChunkBytes, with the header
    /// "Content_Type" set to `content_type`, on an uploader of its own (so concurrent uploads
    /// neither share the header nor hear each other's progress). True when the server answered
    /// with a status below 400; a transfer failure or an error status logs "BinaryUpload Fail : "
    /// with the reason and yields false.
    static Engine::Task<bool> BinaryUpload(std::string url, std::string content_type, Bytes data,
                                           ProgressHandler fun_progress = {});
    /// The same, trying again at once while it yields false, at most `retry_count` + 1 attempts.
    static Engine::Task<bool> BinaryUpload(std::string url, std::string content_type, Bytes data,
                                           int retry_count, ProgressHandler fun_progress = {});
    /// The sizes of the writes an upload of `total` bytes makes: whole chunks, then the rest.
    static std::vector<std::size_t> UploadChunkSizes(std::size_t total);

    // Default headers of the shared client, for every later request.
    static void SetDefaultHeader(const std::string& name, const std::string& value);
    static void SetDefaultHeader(const std::string& name, const std::vector<std::string>& values);
    static void AddDefaultHeader(const std::string& name, const std::string& value);
    static void AddDefaultHeader(const std::string& name, const std::vector<std::string>& values);
    /// Removes every value of `name`; `value` is not used.
    static void RemoveDefaultHeader(const std::string& name, const std::string& value);
    /// A copy of the default headers in force.
    static Engine::HttpHeaders DefaultHeaders();

    /// Extra trusted CAs (PEM) for every later request and upload; "" for the "tls.ca_file" setting.
    static void SetCaFile(std::string path);
    /// The cap on a response body; 0 for none.
    static void SetMaxResponseBytes(std::size_t bytes);
    static std::size_t MaxResponseBytes();

    // Content builders.
    /// `data` as JSON (the engine's object serializer), UTF-8 text of type "application/json".
    template <class T>
    static Engine::HttpContent MakeJsonContent(const T& data) {
        return JsonContent(Engine::JsonObjectSerializer::ToJsonText(Engine::ValueRef(data)));
    }
    /// The dictionary as one JSON object, its keys in order.
    static Engine::HttpContent MakeJsonContent(const std::map<std::string, std::string>& data);
    static Engine::HttpContent MakeMultiformContent(const std::vector<Engine::MultipartFormSection>& parts);
    /// No content of these kinds is made: none.
    static std::optional<Engine::HttpContent> MakeStreamContent(const Bytes& data);
    static std::optional<Engine::HttpContent> MakeByteArrayContent(const Bytes& data);

private:
    static Engine::HttpContent JsonContent(std::string text);
};

}  // namespace Oskel::Network
