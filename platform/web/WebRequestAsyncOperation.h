#pragma once

#include <memory>

namespace Engine {

namespace Detail {
struct WebRequestState;
}

/// What WebRequest::SendWebRequest returns: a frame routine awaits it (`co_await request.SendWebRequest()`)
/// and resumes in the first frame that sees the request finished. It stays valid when the request
/// object is destroyed (it then reads as done).
class WebRequestAsyncOperation {
public:
    explicit WebRequestAsyncOperation(std::shared_ptr<const Detail::WebRequestState> state)
        : state_(std::move(state)) {}
    bool IsDone() const;

private:
    std::shared_ptr<const Detail::WebRequestState> state_;
};

}  // namespace Engine
