/*
 * Runs curl transfers on one detached thread. Start, Cancel and Unpause do not act on a transfer
 * directly: each wraps its step in a closure, Post queues it and wakes the poll, and Loop runs the
 * closures in the order they were queued. A transfer that was added leaves through Finish, whether
 * curl reports it done or Cancel asks for it.
 */
#include "platform/web/CurlWorker.h"

#include <mutex>
#include <stdexcept>
#include <thread>
#include <unordered_map>
#include <vector>

namespace Engine::Detail {

// The mutex guards `queue` alone. `active` needs no lock because only the worker thread touches
// it.
struct CurlWorker::Impl {
    CURLM* multi = nullptr;
    std::mutex mutex;
    std::vector<std::function<void()>> queue;
    std::unordered_map<CURL*, std::shared_ptr<Job>> active;

    // The first call takes the job out of `active`, so a later one for the same handle finds
    // nothing and onDone runs once.
    void Finish(CURL* easy, CURLcode code) {
        auto found = active.find(easy);
        if (found == active.end())
            return;
        // Keeps the job and its transfer alive until the callback returns, even if the map held
        // the last reference.
        const std::shared_ptr<Job> job = std::move(found->second);
        active.erase(found);
        curl_multi_remove_handle(multi, easy);
        if (job->onDone)
            job->onDone(code);
    }

    void Loop() {
        for (;;) {
            std::vector<std::function<void()>> work;
            {
                std::lock_guard lock(mutex);
                // Taking the whole batch releases the lock before the items run, so an item may
                // itself call Post without deadlocking.
                work.swap(queue);
            }
            for (auto& item : work)
                item();
            int running = 0;
            curl_multi_perform(multi, &running);
            int queued = 0;
            while (CURLMsg* message = curl_multi_info_read(multi, &queued)) {
                if (message->msg == CURLMSG_DONE)
                    Finish(message->easy_handle, message->data.result);
            }
            // Returns on socket activity, on curl_multi_wakeup or after 1000 ms. A wakeup sent
            // before this call still ends it at once, so work queued since the swap does not wait.
            curl_multi_poll(multi, nullptr, 0, 1000, nullptr);
        }
    }
};

CurlWorker& CurlWorker::Shared() {
    // Never destroyed: transfers may still run while the process exits, and the thread must not
    // outlive the state it uses.
    static CurlWorker* worker = new CurlWorker();
    return *worker;
}

CurlWorker::CurlWorker() : impl_(new Impl()) {
    // A throwaway transfer makes sure curl's global state is initialised before the multi handle.
    CurlTransfer warmUp{CurlRequest{}};
    impl_->multi = curl_multi_init();
    if (impl_->multi == nullptr)
        throw std::runtime_error("CurlWorker: cannot create a curl multi handle");
    std::thread([impl = impl_] { impl->Loop(); }).detach();
}

void CurlWorker::Post(std::function<void()> work) {
    {
        std::lock_guard lock(impl_->mutex);
        impl_->queue.push_back(std::move(work));
    }
    curl_multi_wakeup(impl_->multi);
}

void CurlWorker::Start(std::shared_ptr<Job> job) {
    Post([impl = impl_, job = std::move(job)] {
        CURL* easy = job->transfer->Handle();
        const CURLMcode added = curl_multi_add_handle(impl->multi, easy);
        // A handle that was not added never enters `active`, so Finish could not report it; the
        // callback is called here instead.
        if (added != CURLM_OK) {
            if (job->onDone)
                job->onDone(CURLE_FAILED_INIT);
            return;
        }
        impl->active.emplace(easy, job);
    });
}

void CurlWorker::Cancel(std::shared_ptr<Job> job) {
    Post([impl = impl_, job = std::move(job)] {
        impl->Finish(job->transfer->Handle(), CURLE_ABORTED_BY_CALLBACK);
    });
}

void CurlWorker::Unpause(std::shared_ptr<Job> job) {
    Post([impl = impl_, job = std::move(job)] {
        CURL* easy = job->transfer->Handle();
        if (impl->active.count(easy) != 0)
            curl_easy_pause(easy, CURLPAUSE_CONT);
    });
}

}  // namespace Engine::Detail
