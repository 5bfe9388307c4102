/*
 * Turns HTTP requests into curl transfers on the shared web worker and hands their answers back as
 * tasks. The verb methods funnel into SendAsync, which merges client settings with the message,
 * prepares a transfer, registers it for cancellation and starts it. The transfer's callbacks then
 * run on the web thread, copy the answer into a shared state and post the task's completion to the
 * thread pool. The string, byte and stream getters are coroutines layered on GetAsync that add a
 * status check. Callbacks capture shared state and no client pointer, so they may still run after
 * the client is destroyed.
 */
#include "platform/web/HttpClient.h"

#include <algorithm>
#include <mutex>
#include <stdexcept>

#include "platform/tasks/TaskCompletionSource.h"
#include "platform/tasks/ThreadPool.h"
#include "platform/web/CurlWorker.h"
#include "platform/web/HttpRequestError.h"
#include "platform/web/HttpStatusCode.h"

namespace Engine {

// The jobs a client may still have to cancel. The references are weak, so the list keeps neither a
// finished job nor its transfer's buffers alive.
struct HttpClient::Pending {
    std::mutex mutex;
    std::vector<std::weak_ptr<Detail::CurlWorker::Job>> jobs;

    void Add(const std::shared_ptr<Detail::CurlWorker::Job>& job) {
        std::lock_guard lock(mutex);
        // Ended jobs do not remove themselves; their dead entries are swept out here, which keeps
        // a long-lived client's list from growing with each request.
        std::erase_if(jobs, [](const auto& weak) { return weak.expired(); });
        jobs.push_back(job);
    }
    void CancelAll() {
        // The list is swapped out under the lock and walked after its release, so the worker is
        // never called with the mutex held. A job added after the swap is not touched by this
        // call.
        std::vector<std::weak_ptr<Detail::CurlWorker::Job>> taken;
        {
            std::lock_guard lock(mutex);
            taken.swap(jobs);
        }
        for (auto& weak : taken) {
            if (auto job = weak.lock())
                Detail::CurlWorker::Shared().Cancel(std::move(job));
        }
    }
};

namespace {

/// Completions run on the pool, not on the web thread: a continuation that blocks must not stall
/// every other transfer. While the process exits (pool shut down) they run where they are.
void CompleteOnPool(std::function<void()> complete) {
    // The callable is shared rather than moved into the pool, so that it is still here to run when
    // Post refuses the work.
    auto shared = std::make_shared<std::function<void()>>(std::move(complete));
    if (!ThreadPool::Shared().Post([shared] { (*shared)(); }))
        (*shared)();
}

// Turns a complete answer with a non-success status, such as 404, into a Protocol error that
// carries the status code. Thrown inside the coroutines below, it faults their task.
void EnsureSuccess(const HttpResponse& response) {
    if (!response.IsSuccessStatusCode()) {
        throw HttpRequestError(
            HttpErrorKind::Protocol,
            "Response status code does not indicate success: " + std::to_string(response.StatusCode()) +
                " (" + response.ReasonPhrase() + ").",
            response.StatusCode());
    }
}

// The status is checked before the body is read, so an error page's text is never returned as the
// result. The two coroutines after this one follow the same order for bytes and for a stream.
Task<std::string> SuccessString(Task<HttpResponse> pending) {
    HttpResponse response = co_await pending;
    EnsureSuccess(response);
    std::string body = co_await response.ReadAsStringAsync();
    co_return body;
}

Task<std::vector<std::uint8_t>> SuccessBytes(Task<HttpResponse> pending) {
    HttpResponse response = co_await pending;
    EnsureSuccess(response);
    std::vector<std::uint8_t> body = co_await response.ReadAsByteArrayAsync();
    co_return body;
}

Task<std::shared_ptr<std::istream>> SuccessStream(Task<HttpResponse> pending) {
    HttpResponse response = co_await pending;
    EnsureSuccess(response);
    std::shared_ptr<std::istream> body = co_await response.ReadAsStreamAsync();
    co_return body;
}

std::size_t AuthorityEnd(const std::string& url) {
    const std::size_t scheme = url.find("://");
    if (scheme == std::string::npos)
        return std::string::npos;
    const std::size_t slash = url.find_first_of("/?#", scheme + 3);
    return slash == std::string::npos ? url.size() : slash;
}

}  // namespace

HttpClient::HttpClient() : pending_(std::make_shared<Pending>()) {}

HttpClient::~HttpClient() {
    pending_->CancelAll();
}

void HttpClient::SetTimeout(std::chrono::milliseconds timeout) {
    // Zero is refused because curl reads a zero limit as no limit at all; the infinite value is
    // the one way to ask for that, and SendAsync translates it.
    if (timeout != kInfiniteTimeout && timeout <= std::chrono::milliseconds::zero()) {
        throw std::invalid_argument("HttpClient: the timeout must be positive or infinite");
    }
    timeout_ = timeout;
}

std::string HttpClient::ResolveUrl(const std::string& base, const std::string& url) {
    if (url.find("://") != std::string::npos)
        return url;
    const std::size_t authorityEnd = AuthorityEnd(base);
    if (authorityEnd == std::string::npos)
        return {};
    if (url.empty())
        return base;
    if (url.front() == '/')
        return base.substr(0, authorityEnd) + url;
    const std::size_t pathEnd = std::min(base.find_first_of("?#", authorityEnd), base.size());
    const std::string path = base.substr(0, pathEnd);
    const std::size_t lastSlash = path.rfind('/');
    if (lastSlash == std::string::npos || lastSlash < authorityEnd)
        return path + "/" + url;
    return path.substr(0, lastSlash + 1) + url;
}

Task<HttpResponse> HttpClient::SendAsync(HttpRequestMessage message, HttpCompletionOption completion,
                                         CancellationToken cancellation) {
    TaskCompletionSource<HttpResponse> responseSource;
    Task<HttpResponse> task = responseSource.Task();
    if (cancellation.IsCancellationRequested()) {
        // Refusals found before the start fault the task instead of throwing, so callers meet them
        // where they await, like network errors.
        responseSource.SetException(HttpRequestError(HttpErrorKind::Canceled, "Request aborted"));
        return task;
    }

    Detail::CurlRequest request;
    request.method = message.method;
    request.url = ResolveUrl(baseAddress_, message.url);
    if (request.url.empty()) {
        responseSource.SetException(HttpRequestError(
            HttpErrorKind::Connection, "the relative URL '" + message.url + "' needs a base address"));
        return task;
    }
    request.headers = defaultHeaders_;
    // Removal and adding are separate passes. A name the message lists twice keeps both values
    // while the client's default goes; a single pass would remove the first value when it reached
    // the second.
    for (const auto& [name, value] : message.headers)
        request.headers.Remove(name);
    for (const auto& [name, value] : message.headers)
        request.headers.Add(name, value);
    if (message.content) {
        const HttpContent& content = *message.content;
        if (const std::shared_ptr<std::istream>& stream = content.Stream()) {
            // The closure shares ownership of the stream, which must last as long as the upload.
            // It runs on the web thread, so a read that blocks holds up the other transfers too.
            request.bodySource = [stream](char* buffer, std::size_t size) -> std::size_t {
                stream->read(buffer, static_cast<std::streamsize>(size));
                const std::streamsize got = stream->gcount();
                // A stream that fails mid-way aborts the upload rather than sending a short body.
                if (got == 0 && stream->bad())
                    return CURL_READFUNC_ABORT;
                // A short last block is sent as it is, and the next call's zero ends the body: 10
                // bytes read through a 4-byte buffer give 4, 4, 2, 0.
                return static_cast<std::size_t>(got);
            };
        } else {
            request.body = content.Bytes();
        }
        // Only a fallback: Prepare uses it when the merged headers hold no Content-Type, so one
        // set by the client, the message or the content's own headers wins.
        request.contentType = content.ContentType();
        for (const auto& [name, value] : content.Headers())
            request.headers.Set(name, value);
    }
    request.timeout = timeout_ == kInfiniteTimeout ? std::chrono::milliseconds::zero() : timeout_;
    request.caFile = caFile_;
    request.maxBodyBytes = maxBodyBytes_;

    auto job = std::make_shared<Detail::CurlWorker::Job>();
    job->transfer = std::make_unique<Detail::CurlTransfer>(std::move(request));
    // Preparation comes before the job is listed, registered or started, so a failure here has
    // nothing to undo.
    if (std::optional<HttpRequestError> error = job->transfer->Prepare()) {
        responseSource.SetException(*error);
        return task;
    }

    auto state = std::make_shared<Detail::HttpResponseState>();
    TaskCompletionSource<void> bodySource;
    state->bodyDone = bodySource.Task();
    // Touched on the web thread only.
    auto delivered = std::make_shared<bool>(false);
    // A plain pointer is enough because the job owns both the transfer and the callbacks using it.
    // Capturing the job itself would make it keep itself alive.
    Detail::CurlTransfer* transfer = job->transfer.get();
    auto takeHead = [transfer, state] {
        state->status = transfer->status;
        state->reason = transfer->reason;
        state->headers = transfer->responseHeaders;
    };
    if (completion == HttpCompletionOption::ResponseHeadersRead) {
        // The response is handed out while the body is still arriving. From then on its state is
        // shared with the caller, so the head is not written again and the body may be read only
        // once bodyDone has completed.
        transfer->onHeadersComplete = [takeHead, state, responseSource, delivered] {
            *delivered = true;
            takeHead();
            CompleteOnPool([responseSource, state] { responseSource.TrySetResult(HttpResponse(state)); });
        };
    }

    auto registration = std::make_shared<std::uint64_t>(0);
    job->onDone = [transfer, takeHead, state, responseSource, bodySource, delivered, cancellation,
                   registration](CURLcode code) {
        cancellation.Unregister(*registration);
        const std::optional<HttpRequestError> error = transfer->Finish(code);
        if (error) {
            const bool headDelivered = *delivered;
            // Once the head is delivered the response task has already been given its result, so a
            // later failure can reach the caller only through the body's task.
            CompleteOnPool([error, headDelivered, responseSource, bodySource] {
                bodySource.TrySetException(*error);
                if (!headDelivered)
                    responseSource.TrySetException(*error);
            });
            return;
        }
        // The body is in place before its task completes, so whoever waits for that task sees all
        // of it.
        state->body = std::move(transfer->body);
        if (!*delivered)
            takeHead();
        CompleteOnPool([state, responseSource, bodySource] {
            // The body's task completes first, so code resumed by the response finds the body
            // ready. After an early head delivery the second call usually finds the response
            // already set and, being a Try call, changes nothing.
            bodySource.TrySetResult();
            responseSource.TrySetResult(HttpResponse(state));
        });
    };

    pending_->Add(job);
    // Registered before the start so that the web thread only ever reads the final id; a cancel
    // landing before the start is repeated after it, the worker's queue keeping the order.
    if (cancellation.CanBeCanceled()) {
        *registration = cancellation.Register([weak = std::weak_ptr<Detail::CurlWorker::Job>(job)] {
            // The token may outlive the request; the weak reference keeps it from holding the job,
            // and a job already gone is skipped.
            if (auto running = weak.lock())
                Detail::CurlWorker::Shared().Cancel(std::move(running));
        });
    }
    Detail::CurlWorker::Shared().Start(job);
    if (cancellation.IsCancellationRequested())
        Detail::CurlWorker::Shared().Cancel(job);
    return task;
}

Task<HttpResponse> HttpClient::GetAsync(std::string url, HttpCompletionOption completion,
                                        CancellationToken cancellation) {
    return SendAsync(HttpRequestMessage{"GET", std::move(url), {}, std::nullopt}, completion,
                     std::move(cancellation));
}

Task<HttpResponse> HttpClient::PostAsync(std::string url, HttpContent content,
                                         CancellationToken cancellation) {
    return SendAsync(HttpRequestMessage{"POST", std::move(url), {}, std::move(content)},
                     HttpCompletionOption::ResponseContentRead, std::move(cancellation));
}

Task<HttpResponse> HttpClient::PutAsync(std::string url, HttpContent content,
                                        CancellationToken cancellation) {
    return SendAsync(HttpRequestMessage{"PUT", std::move(url), {}, std::move(content)},
                     HttpCompletionOption::ResponseContentRead, std::move(cancellation));
}

Task<HttpResponse> HttpClient::DeleteAsync(std::string url, CancellationToken cancellation) {
    return SendAsync(HttpRequestMessage{"DELETE", std::move(url), {}, std::nullopt},
                     HttpCompletionOption::ResponseContentRead, std::move(cancellation));
}

Task<std::string> HttpClient::GetStringAsync(std::string url, CancellationToken cancellation) {
    return SuccessString(
        GetAsync(std::move(url), HttpCompletionOption::ResponseContentRead, std::move(cancellation)));
}

Task<std::vector<std::uint8_t>> HttpClient::GetByteArrayAsync(std::string url,
                                                              CancellationToken cancellation) {
    return SuccessBytes(
        GetAsync(std::move(url), HttpCompletionOption::ResponseContentRead, std::move(cancellation)));
}

Task<std::shared_ptr<std::istream>> HttpClient::GetStreamAsync(std::string url,
                                                               CancellationToken cancellation) {
    // The stream is handed out only after the whole body has arrived, so the body cap and the
    // timeout apply before the caller reads a byte.
    return SuccessStream(
        GetAsync(std::move(url), HttpCompletionOption::ResponseContentRead, std::move(cancellation)));
}

void HttpClient::CancelPendingRequests() {
    // The client stays usable: the list is merely emptied, and later requests are added to it as
    // before.
    pending_->CancelAll();
}

}  // namespace Engine
