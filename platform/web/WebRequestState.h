#pragma once

// Internal to the web layer: shared by WebRequest and the frame loop's driver.

#include <memory>
#include <string>

#include "platform/web/CurlTransfer.h"
#include "platform/web/DownloadHandler.h"
#include "platform/web/HttpHeaders.h"
#include "platform/web/WebRequestResult.h"

namespace Engine {

struct WebRequestAccess {
    static std::string& Body(DownloadHandler& handler) { return handler.body_; }
};

namespace Detail {

struct WebRequestDriverCore;

/// One web request's state; the request object and, while it runs, the driver share it.
struct WebRequestState {
    CurlRequest request;
    std::unique_ptr<CurlTransfer> transfer;
    std::weak_ptr<WebRequestDriverCore> driver;
    bool sent = false;
    bool done = false;
    WebRequestResult result = WebRequestResult::InProgress;
    long responseCode = 0;
    std::string error;
    HttpHeaders responseHeaders;
    DownloadHandler download;

    /// Ends the request with a failure that happened outside the transfer.
    void Fail(WebRequestResult failure, std::string message) {
        done = true;
        result = failure;
        error = std::move(message);
    }
    /// Takes the transfer's answer and outcome.
    void Complete(CURLcode code);
};

}  // namespace Detail
}  // namespace Engine
