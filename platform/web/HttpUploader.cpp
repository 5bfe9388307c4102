/*
 * Streams a request body to the web thread through a queue shared by the writer and the transfer.
 * Writes append chunks under the state's mutex, Read copies them into curl's buffer, and an empty
 * queue pauses the transfer until the next write or the close. Done records the outcome, then
 * settles the response and the writes still queued. Tasks are completed through the thread pool,
 * after the mutex is released. The running job keeps the state alive through its completion
 * callback, so a closed stream may be destroyed while its upload goes on.
 */
#include "platform/web/HttpUploader.h"

#include <cstring>
#include <deque>
#include <mutex>
#include <stdexcept>

#include "platform/tasks/TaskCompletionSource.h"
#include "platform/tasks/ThreadPool.h"
#include "platform/web/CurlWorker.h"
#include "platform/web/HttpRequestError.h"
#include "platform/web/HttpStatusCode.h"

namespace Engine {

namespace Detail {

// Shared by the stream and its job. The mutex guards the queue and the flags; progress and total
// are set before the job starts and are then read without it.
struct UploadStreamState {
    // Owns a copy of the written bytes. The offset counts those already read, so a chunk larger
    // than curl's buffer is spread over several reads.
    struct Chunk {
        std::string data;
        std::size_t offset = 0;
        TaskCompletionSource<void> taken;
    };

    std::mutex mutex;
    std::deque<Chunk> chunks;
    bool closed = false;
    // Set when Read found nothing to send; cleared by the resume, so one pause leads to one
    // Unpause.
    bool paused = false;
    bool finished = false;
    // Set by Done; stays empty when the upload succeeded.
    std::optional<HttpRequestError> failure;
    TaskCompletionSource<HttpResponse> response;
    /// Weak: the running job holds this state (through its completion) until it ends.
    std::weak_ptr<CurlWorker::Job> job;
    HttpUploader::ProgressHandler progress;
    long long total = -1;
    /// Body bytes handed to the transfer (web thread only): the progress figure. curl's own upload
    /// count includes the chunk framing, which is not the caller's data.
    long long sent = 0;

    // Runs the work on the pool, or on the calling thread when the pool refuses it. The shared
    // pointer keeps the function available for that second case, after the lambda has been given
    // away.
    static void Post(std::function<void()> work) {
        auto shared = std::make_shared<std::function<void()>>(std::move(work));
        if (!ThreadPool::Shared().Post([shared] { (*shared)(); }))
            (*shared)();
    }

    /// The transfer's body source, on the web thread.
    std::size_t Read(char* buffer, std::size_t size) {
        std::vector<TaskCompletionSource<void>> taken;
        std::size_t written = 0;
        {
            std::lock_guard lock(mutex);
            // With chunks of 10 and 5 bytes and a 12 byte buffer, this takes 10 and then 2,
            // finishing the first chunk and leaving the second at offset 2. The next call sends
            // the remaining 3.
            while (written < size && !chunks.empty()) {
                Chunk& chunk = chunks.front();
                const std::size_t n = std::min(size - written, chunk.data.size() - chunk.offset);
                std::memcpy(buffer + written, chunk.data.data() + chunk.offset, n);
                written += n;
                chunk.offset += n;
                if (chunk.offset == chunk.data.size()) {
                    taken.push_back(chunk.taken);
                    chunks.pop_front();
                }
            }
            // An empty queue means two things: before the close, more may come, so the transfer
            // pauses; after it, the 0 returned below tells curl that the body is complete.
            if (written == 0 && !closed) {
                paused = true;
                return CURL_READFUNC_PAUSE;
            }
        }
        if (written > 0 && progress) {
            sent += static_cast<long long>(written);
            progress(sent, total);
        }
        // Completes the writes outside the lock, since code waiting on one may call WriteAsync
        // again, which takes the same mutex.
        if (!taken.empty()) {
            Post([taken] {
                for (const auto& source : taken)
                    source.TrySetResult();
            });
        }
        return written;
    }

    void Done(const std::optional<HttpRequestError>& error, const CurlTransfer& transfer) {
        std::deque<Chunk> left;
        {
            // Setting the flag and emptying the queue in one locked step leaves no write behind:
            // it is either in the swapped queue or sees the finished flag.
            std::lock_guard lock(mutex);
            finished = true;
            left.swap(chunks);
            std::optional<HttpRequestError> outcome = error;
            // A transfer error takes precedence. Without one, status 404 with reason "Not Found"
            // gives "The remote server returned an error: (404) Not Found."
            if (!outcome && transfer.status >= 400) {
                outcome = HttpRequestError(HttpErrorKind::Protocol,
                                           "The remote server returned an error: (" +
                                               std::to_string(transfer.status) + ") " + transfer.reason + ".",
                                           transfer.status);
            }
            failure = outcome;
        }
        auto state = std::make_shared<HttpResponseState>();
        state->status = transfer.status;
        state->reason = transfer.reason;
        state->headers = transfer.responseHeaders;
        state->body = transfer.body;
        // The whole body is already here, so the response gets a body task that is complete from
        // the start.
        TaskCompletionSource<void> body;
        state->bodyDone = body.Task();
        body.SetResult();
        Post([left = std::move(left), outcome = failure, response = response, state] {
            // Chunks can be left even without an error, when the server answers before taking the
            // whole body; their writes then fault as canceled.
            for (const Chunk& chunk : left) {
                chunk.taken.TrySetException(
                    outcome ? *outcome : HttpRequestError(HttpErrorKind::Canceled, "Request aborted"));
            }
            if (outcome) {
                response.TrySetException(*outcome);
            } else {
                response.TrySetResult(HttpResponse(state));
            }
        });
    }

    /// Wakes a transfer that paused for want of data; called with the lock held.
    void ResumeLocked() {
        if (paused) {
            paused = false;
            if (auto running = job.lock())
                CurlWorker::Shared().Unpause(std::move(running));
        }
    }
};

}  // namespace Detail

HttpUploadStream::HttpUploadStream(std::shared_ptr<Detail::UploadStreamState> state)
    : state_(std::move(state)) {}

// Decides under the lock but cancels after releasing it. A job that has already ended no longer
// locks, and nothing is canceled.
HttpUploadStream::~HttpUploadStream() {
    bool cancel = false;
    {
        std::lock_guard lock(state_->mutex);
        cancel = !state_->closed && !state_->finished;
    }
    if (!cancel)
        return;
    if (auto running = state_->job.lock())
        Detail::CurlWorker::Shared().Cancel(std::move(running));
}

Task<void> HttpUploadStream::WriteAsync(std::string_view bytes) {
    std::lock_guard lock(state_->mutex);
    // Checked before the finished flag, so writing after the close throws even when the transfer
    // has ended too.
    if (state_->closed)
        throw std::logic_error("HttpUploadStream: write after close");
    if (state_->finished) {
        return Task<void>::FromException(
            state_->failure ? *state_->failure
                            : HttpRequestError(HttpErrorKind::Connection, "the upload has already ended"));
    }
    // An empty chunk must not be queued: if Read found nothing else it would pop it and return the
    // pause code before posting its completion, and the task would never end.
    if (bytes.empty())
        return Task<void>::CompletedTask();
    Detail::UploadStreamState::Chunk& chunk = state_->chunks.emplace_back();
    chunk.data.assign(bytes);
    Task<void> taken = chunk.taken.Task();
    state_->ResumeLocked();
    return taken;
}

Task<HttpResponse> HttpUploadStream::CloseAsync() {
    std::lock_guard lock(state_->mutex);
    if (!state_->closed) {
        state_->closed = true;
        // Wakes a paused transfer so that Read runs once more and reports the end of the body.
        // Closing again changes nothing and gives the same response.
        if (!state_->finished)
            state_->ResumeLocked();
    }
    return state_->response.Task();
}

std::shared_ptr<HttpUploadStream> HttpUploader::OpenWrite(std::string url, std::string method,
                                                          long long totalBytes) {
    auto state = std::make_shared<Detail::UploadStreamState>();
    std::weak_ptr<Detail::UploadStreamState> weak = state;

    Detail::CurlRequest request;
    request.method = std::move(method);
    request.url = std::move(url);
    request.headers = headers_;
    request.timeout = timeout_;
    request.caFile = caFile_;
    request.contentType = "application/octet-stream";
    // The source holds the state weakly: the state owns the job that owns this function.
    request.bodySource = [weak](char* buffer, std::size_t size) -> std::size_t {
        const auto locked = weak.lock();
        return locked ? locked->Read(buffer, size) : CURL_READFUNC_ABORT;
    };

    auto job = std::make_shared<Detail::CurlWorker::Job>();
    job->transfer = std::make_unique<Detail::CurlTransfer>(std::move(request));
    // Prepared before the job starts, so a request that cannot be sent throws here, with no stream
    // to clean up.
    if (std::optional<HttpRequestError> error = job->transfer->Prepare())
        throw *error;
    state->progress = progress_;
    state->total = totalBytes;
    Detail::CurlTransfer* transfer = job->transfer.get();
    // The callback owns the state but takes a raw transfer pointer: the job owns both, and
    // capturing the job would make it own itself.
    job->onDone = [state, transfer](CURLcode code) { state->Done(transfer->Finish(code), *transfer); };
    state->job = job;
    Detail::CurlWorker::Shared().Start(job);
    return std::make_shared<HttpUploadStream>(std::move(state));
}

}  // namespace Engine
