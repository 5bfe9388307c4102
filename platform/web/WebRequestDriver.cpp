/*
 * Drives web requests through one curl multi handle, a step per frame. Start gives curl a prepared
 * transfer and keeps its state in a map keyed by the easy handle; Pump, registered for the Input
 * phase, advances curl and passes each finished transfer to Complete. The map's strong reference
 * keeps a state alive while curl works on it, while the state points back to the core only weakly,
 * so the two form no ownership cycle.
 */
#include "platform/web/WebRequestDriver.h"

#include <stdexcept>
#include <unordered_map>

#include <curl/curl.h>

#include "platform/scene/Runtime.h"
#include "platform/web/WebRequestState.h"

namespace Engine {

namespace Detail {

struct WebRequestDriverCore {
    CURLM* multi = nullptr;
    std::unordered_map<CURL*, std::shared_ptr<WebRequestState>> active;
};

// Status, headers and body are taken over whatever the outcome, so the page sent with a 404 can
// still be read. A transfer failure outranks the status: only without one does 404 become
// ProtocolError, while 399 still counts as Success.
void WebRequestState::Complete(CURLcode code) {
    done = true;
    const std::optional<HttpRequestError> failure = transfer->Finish(code);
    responseCode = transfer->status;
    responseHeaders = std::move(transfer->responseHeaders);
    WebRequestAccess::Body(download) = std::move(transfer->body);
    if (failure) {
        result = failure->kind() == HttpErrorKind::DataProcessing ? WebRequestResult::DataProcessingError
                                                                  : WebRequestResult::ConnectionError;
        error = failure->what();
    } else if (responseCode >= 400) {
        result = WebRequestResult::ProtocolError;
        error = "HTTP/1.1 " + std::to_string(responseCode) + " " + transfer->reason;
    } else {
        result = WebRequestResult::Success;
    }
}

}  // namespace Detail

WebRequestDriver::WebRequestDriver(Runtime& runtime)
    : core_(std::make_shared<Detail::WebRequestDriverCore>()) {
    core_->multi = curl_multi_init();
    if (core_->multi == nullptr) {
        throw std::runtime_error("WebRequestDriver: cannot create a curl multi handle");
    }
    runtime.AddSystem(FramePhase::Input, [this] { Pump(); });
}

WebRequestDriver::~WebRequestDriver() {
    // Curl wants the easy handles taken off before the multi handle is cleaned up.
    for (auto& [easy, state] : core_->active) {
        curl_multi_remove_handle(core_->multi, easy);
        state->Fail(WebRequestResult::ConnectionError, "the engine stopped before the request finished");
    }
    core_->active.clear();
    curl_multi_cleanup(core_->multi);
}

void WebRequestDriver::Start(const std::shared_ptr<Detail::WebRequestState>& state) {
    CURL* easy = state->transfer->Handle();
    const CURLMcode added = curl_multi_add_handle(core_->multi, easy);
    if (added != CURLM_OK) {
        state->Fail(WebRequestResult::ConnectionError, curl_multi_strerror(added));
        return;
    }
    // Set only after curl has accepted the handle, so Remove on a refused request finds no core
    // and returns early.
    state->driver = core_;
    core_->active.emplace(easy, state);
}

void WebRequestDriver::Pump() {
    if (core_->active.empty())
        return;
    int running = 0;
    curl_multi_perform(core_->multi, &running);
    int queued = 0;
    while (CURLMsg* message = curl_multi_info_read(core_->multi, &queued)) {
        if (message->msg != CURLMSG_DONE)
            continue;
        // Removing the handle invalidates the message, so both values are copied out first.
        CURL* easy = message->easy_handle;
        const CURLcode code = message->data.result;
        curl_multi_remove_handle(core_->multi, easy);
        auto found = core_->active.find(easy);
        if (found == core_->active.end())
            continue;
        // Moved out before the erase, this reference keeps the state alive while Complete fills
        // it.
        const std::shared_ptr<Detail::WebRequestState> state = std::move(found->second);
        core_->active.erase(found);
        state->driver.reset();
        state->Complete(code);
    }
}

void WebRequestDriver::WaitForActivity(int maxWaitMs) {
    if (core_->active.empty() || maxWaitMs <= 0)
        return;
    curl_multi_poll(core_->multi, nullptr, 0, maxWaitMs, nullptr);
}

std::size_t WebRequestDriver::ActiveCount() const {
    return core_->active.size();
}

void WebRequestDriver::Remove(Detail::WebRequestState& state) {
    // The lock gives null when the request was never accepted, has already finished or has
    // outlived the driver; curl then holds nothing of it.
    const std::shared_ptr<Detail::WebRequestDriverCore> core = state.driver.lock();
    state.driver.reset();
    if (!core || !state.transfer)
        return;
    CURL* easy = state.transfer->Handle();
    curl_multi_remove_handle(core->multi, easy);
    // The map's reference may be the last one besides the caller's; the caller keeps it alive.
    core->active.erase(easy);
}

}  // namespace Engine
