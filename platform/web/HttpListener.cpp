/*
 * Holds the settings of an embedded HTTP server and turns them into a running one. Start passes
 * the options, prefixes and handler to Core::Open, and a non-null core_ is what marks the listener
 * as started. The queries read from core_ and give zero or empty without it.
 */
#include "platform/web/HttpListener.h"

#include <stdexcept>
#include <utility>

#include "platform/web/HttpListenerCore.h"
#include "platform/web/HttpListenerPrefix.h"

namespace Engine {

HttpListener::HttpListener(HttpListenerOptions options) : options_(std::move(options)) {}

HttpListener::~HttpListener() {
    Stop();
}

void HttpListener::AddPrefix(const std::string& prefix) {
    if (core_)
        throw std::logic_error("HttpListener: prefixes are added before Start");
    // Parsed only to throw on a malformed prefix before it is stored; Core::Open parses the text
    // again.
    Detail::HttpListenerPrefix::Parse(prefix);
    prefixes_.push_back(prefix);
}

void HttpListener::SetHandler(Handler handler) {
    if (core_)
        throw std::logic_error("HttpListener: the handler is set before Start");
    handler_ = std::move(handler);
}

bool HttpListener::Start() {
    if (core_)
        return true;
    lastError_.clear();
    core_ = Core::Open(options_, prefixes_, handler_, lastError_);
    return core_ != nullptr;
}

void HttpListener::Stop() {
    // Joins the io threads, so it must not run on one of them.
    core_.reset();
}

bool HttpListener::IsListening() const {
    return core_ != nullptr;
}

int HttpListener::Port() const {
    return core_ && !core_->prefixListening.empty() ? core_->listenings[core_->prefixListening.front()]->port
                                                    : 0;
}

std::size_t HttpListener::MaxConnections() const {
    return core_ ? core_->maxConnections : 0;
}

std::vector<int> HttpListener::Ports() const {
    std::vector<int> ports;
    if (!core_)
        return ports;
    for (const std::size_t index : core_->prefixListening)
        ports.push_back(core_->listenings[index]->port);
    return ports;
}

}  // namespace Engine
