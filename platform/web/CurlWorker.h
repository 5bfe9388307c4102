#pragma once

// Internal to the web layer: the thread that runs HttpClient and HttpUploader transfers.

#include <functional>
#include <memory>

#include <curl/curl.h>

#include "platform/web/CurlTransfer.h"

namespace Engine::Detail {

/// One background thread with a curl multi handle, shared by every HttpClient and uploader of the
/// process: it waits on the sockets of all running transfers at once (curl_multi_poll) and wakes
/// when work is handed to it. Lives until the process ends.
class CurlWorker {
public:
    struct Job {
        std::unique_ptr<CurlTransfer> transfer;
        /// Called once on the worker thread when the transfer ends, however it ends.
        std::function<void(CURLcode)> onDone;
    };

    static CurlWorker& Shared();

    /// Starts the job's (prepared) transfer. Thread safe.
    void Start(std::shared_ptr<Job> job);
    /// Ends a running job at once as cancelled (onDone with CURLE_ABORTED_BY_CALLBACK); nothing when
    /// it has already ended. Thread safe.
    void Cancel(std::shared_ptr<Job> job);
    /// Resumes a job whose body source paused it (data has arrived). Thread safe.
    void Unpause(std::shared_ptr<Job> job);

    CurlWorker(const CurlWorker&) = delete;
    CurlWorker& operator=(const CurlWorker&) = delete;

private:
    struct Impl;
    CurlWorker();
    void Post(std::function<void()> work);
    Impl* impl_;
};

}  // namespace Engine::Detail
