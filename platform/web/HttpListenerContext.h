#pragma once

#include <memory>

#include "platform/web/HttpListenerRequest.h"
#include "platform/web/HttpListenerResponse.h"

namespace Engine {

/// One exchange of an HttpListener: the request and the response to fill. The handler gets it
/// as a shared pointer; the response goes out at Response().Close(), or when the last holder
/// lets go of the context, so an asynchronous handler may keep it past its return.
class HttpListenerContext {
public:
    HttpListenerContext(HttpListenerRequest::Parts request, HttpListenerResponse::Sender sender)
        : request_(std::move(request)), response_(std::move(sender)) {}

    HttpListenerRequest& Request() { return request_; }
    HttpListenerResponse& Response() { return response_; }

private:
    HttpListenerRequest request_;
    HttpListenerResponse response_;
};

}  // namespace Engine
