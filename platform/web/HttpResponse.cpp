/*
 * Gives access to an answer whose body may still be arriving. Status, reason and headers are read
 * at once from the shared state, while the body readers first wait for bodyDone and then copy the
 * body, so it can be read repeatedly and in several forms.
 */
#include "platform/web/HttpResponse.h"

#include <sstream>

namespace Engine {

namespace {

// The state is taken by value: the coroutine keeps its own share, so the read can finish after the
// HttpResponse is gone.
Task<std::string> ReadString(std::shared_ptr<Detail::HttpResponseState> state) {
    co_await state->bodyDone;
    co_return state->body;
}

Task<std::vector<std::uint8_t>> ReadBytes(std::shared_ptr<Detail::HttpResponseState> state) {
    co_await state->bodyDone;
    co_return std::vector<std::uint8_t>(state->body.begin(), state->body.end());
}

Task<std::shared_ptr<std::istream>> ReadStream(std::shared_ptr<Detail::HttpResponseState> state) {
    co_await state->bodyDone;
    co_return std::make_shared<std::istringstream>(state->body);
}

}  // namespace

int HttpResponse::StatusCode() const {
    return state_->status;
}
const std::string& HttpResponse::ReasonPhrase() const {
    return state_->reason;
}
const HttpHeaders& HttpResponse::Headers() const {
    return state_->headers;
}
Task<std::string> HttpResponse::ReadAsStringAsync() const {
    return ReadString(state_);
}
Task<std::vector<std::uint8_t>> HttpResponse::ReadAsByteArrayAsync() const {
    return ReadBytes(state_);
}
Task<std::shared_ptr<std::istream>> HttpResponse::ReadAsStreamAsync() const {
    return ReadStream(state_);
}
Task<void> HttpResponse::BodyCompletion() const {
    return state_->bodyDone;
}

}  // namespace Engine
