#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <string>

#include "platform/web/HttpHeaders.h"
#include "platform/web/HttpUploadStream.h"

namespace Engine {

/// Uploads bodies of any size as streams, reporting progress. Configure it before opening
/// streams; its settings are not locked.
class HttpUploader {
public:
    /// Bytes of the body sent so far and the announced total (-1 when unknown). Called on the web
    /// thread: keep it short, and post to the main thread to touch engine objects.
    using ProgressHandler = std::function<void(long long bytesSent, long long totalBytes)>;

    /// Sent with every upload.
    HttpHeaders& Headers() { return headers_; }
    void SetProgressHandler(ProgressHandler handler) { progress_ = std::move(handler); }
    /// Extra trusted CAs, as HttpClient::SetCaFile.
    void SetCaFile(std::string path) { caFile_ = std::move(path); }
    /// Time limit of each whole upload; zero (the default) for none.
    void SetTimeout(std::chrono::milliseconds timeout) { timeout_ = timeout; }

    /// Starts a request with `method` whose body is written through the returned stream; the
    /// progress handler hears `totalBytes` as the total. A URL that cannot be sent (not http(s),
    /// unreadable CA file) throws HttpRequestError (Connection).
    std::shared_ptr<HttpUploadStream> OpenWrite(std::string url, std::string method = "POST",
                                                long long totalBytes = -1);

private:
    HttpHeaders headers_;
    ProgressHandler progress_;
    std::string caFile_;
    std::chrono::milliseconds timeout_{0};
};

}  // namespace Engine
