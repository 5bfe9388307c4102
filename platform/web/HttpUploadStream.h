#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>

#include "platform/tasks/Task.h"
#include "platform/web/HttpResponse.h"

namespace Engine {

namespace Detail {
struct UploadStreamState;
}

/// A request body written piece by piece (chunked transfer encoding) by HttpUploader::OpenWrite.
/// Thread safe. Destroying a stream that was not closed cancels its request.
class HttpUploadStream {
public:
    explicit HttpUploadStream(std::shared_ptr<Detail::UploadStreamState> state);
    ~HttpUploadStream();
    HttpUploadStream(const HttpUploadStream&) = delete;
    HttpUploadStream& operator=(const HttpUploadStream&) = delete;

    /// Queues bytes; the task completes once the transfer has taken all of them, so awaiting each
    /// write before the next keeps one chunk in memory at a time. Faults with HttpRequestError when
    /// the transfer has failed; writing after Close throws std::logic_error.
    Task<void> WriteAsync(std::string_view bytes);
    /// Ends the body. The task gives the answer; a status of 400 or more faults it with
    /// HttpRequestError (Protocol), as do transfer errors with their kinds.
    Task<HttpResponse> CloseAsync();

private:
    std::shared_ptr<Detail::UploadStreamState> state_;
};

}  // namespace Engine
