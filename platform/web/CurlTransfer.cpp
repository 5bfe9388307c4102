#include "platform/web/CurlTransfer.h"

#include <algorithm>
#include <cstring>
#include <mutex>
#include <stdexcept>

#include <openssl/ssl.h>

#include "platform/web/HttpStatusCode.h"
#include "platform/web/TlsTrust.h"

namespace Engine::Detail {

namespace {

void EnsureCurlGlobal() {
    static std::once_flag once;
    std::call_once(once, [] {
        if (curl_global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK) {
            throw std::runtime_error("curl: global initialisation failed");
        }
    });
}

bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() && HttpHeaders::NamesEqual(text.substr(0, prefix.size()), prefix);
}

std::string_view Trim(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() &&
           (text.back() == ' ' || text.back() == '\t' || text.back() == '\r' || text.back() == '\n'))
        text.remove_suffix(1);
    return text;
}

}  // namespace

CurlTransfer::CurlTransfer(CurlRequest request) : request_(std::move(request)) {
    EnsureCurlGlobal();
    easy_ = curl_easy_init();
    if (easy_ == nullptr) {
        throw std::runtime_error("curl: cannot create a transfer handle");
    }
}

CurlTransfer::~CurlTransfer() {
    curl_easy_cleanup(easy_);
    curl_slist_free_all(headerList_);
}

std::optional<HttpRequestError> CurlTransfer::Prepare() {
    if (!StartsWithNoCase(request_.url, "http://") && !StartsWithNoCase(request_.url, "https://")) {
        return HttpRequestError(HttpErrorKind::Connection,
                                "not an http or https URL: '" + request_.url + "'");
    }
    const std::string caFile = request_.caFile.empty() ? TlsTrust::ConfiguredCaFile() : request_.caFile;
    if (!caFile.empty()) {
        std::string error;
        trust_ = TlsTrust::Load(caFile, error);
        if (!trust_) {
            return HttpRequestError(HttpErrorKind::Connection, error);
        }
    }

    CURL* h = easy_;
    curl_easy_setopt(h, CURLOPT_URL, request_.url.c_str());
    curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(h, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(h, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(h, CURLOPT_MAXREDIRS, 32L);
    curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(h, CURLOPT_ERRORBUFFER, errorBuffer_);
    curl_easy_setopt(h, CURLOPT_ACCEPT_ENCODING, "");
    curl_easy_setopt(h, CURLOPT_TIMEOUT_MS, static_cast<long>(request_.timeout.count()));
    // Certificates and host names are always checked; these are curl's defaults, set anyway so
    // that nothing upstream can have switched them off.
    curl_easy_setopt(h, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(h, CURLOPT_SSL_VERIFYHOST, 2L);
    if (trust_) {
        // The shared CA-store cache would hand this store to transfers that did not ask for the
        // extra CAs, or hand them a cached store without them.
        curl_easy_setopt(h, CURLOPT_CA_CACHE_TIMEOUT, 0L);
        // curl matches pooled connections and TLS sessions by its own CA options only, which know
        // nothing of certificates added here: a connection verified with the extra CAs could be
        // reused by a transfer that does not trust them, or the other way round. So these
        // transfers neither reuse a connection or session nor leave one behind.
        curl_easy_setopt(h, CURLOPT_FRESH_CONNECT, 1L);
        curl_easy_setopt(h, CURLOPT_FORBID_REUSE, 1L);
        curl_easy_setopt(h, CURLOPT_SSL_SESSIONID_CACHE, 0L);
        curl_easy_setopt(h, CURLOPT_SSL_CTX_FUNCTION, &CurlTransfer::OnSslContext);
        curl_easy_setopt(h, CURLOPT_SSL_CTX_DATA, this);
    }

    curl_easy_setopt(h, CURLOPT_HEADERFUNCTION, &CurlTransfer::OnHeader);
    curl_easy_setopt(h, CURLOPT_HEADERDATA, this);
    curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, &CurlTransfer::OnBody);
    curl_easy_setopt(h, CURLOPT_WRITEDATA, this);

    const std::string& method = request_.method;
    const bool hasBody = request_.body != nullptr || static_cast<bool>(request_.bodySource);
    if (method == "GET" && !hasBody) {
        curl_easy_setopt(h, CURLOPT_HTTPGET, 1L);
    } else if (method == "HEAD") {
        curl_easy_setopt(h, CURLOPT_NOBODY, 1L);
    } else if (hasBody || method == "POST") {
        curl_easy_setopt(h, CURLOPT_POST, 1L);
        if (request_.bodySource) {
            curl_easy_setopt(h, CURLOPT_READFUNCTION, &CurlTransfer::OnRead);
            curl_easy_setopt(h, CURLOPT_READDATA, this);
        } else {
            static const std::string kEmpty;
            const std::string& body = request_.body ? *request_.body : kEmpty;
            curl_easy_setopt(h, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body.size()));
            curl_easy_setopt(h, CURLOPT_POSTFIELDS, body.data());
        }
        if (method != "POST") {
            curl_easy_setopt(h, CURLOPT_CUSTOMREQUEST, method.c_str());
        }
    } else {
        curl_easy_setopt(h, CURLOPT_CUSTOMREQUEST, method.c_str());
    }

    HttpHeaders headers = request_.headers;
    if (hasBody && !request_.contentType.empty() && !headers.Contains("Content-Type")) {
        headers.Add("Content-Type", request_.contentType);
    }
    if (request_.bodySource) {
        headers.Set("Transfer-Encoding", "chunked");
    }
    // curl would wait up to a second for "100 Continue" before a large body; servers do not need it.
    headers.Set("Expect", "");
    for (const auto& [name, value] : headers) {
        // "Name:" tells curl to drop its own header; "Name;" sends one with an empty value.
        const std::string line =
            value.empty() ? (name == "Expect" ? name + ":" : name + ";") : name + ": " + value;
        headerList_ = curl_slist_append(headerList_, line.c_str());
    }
    curl_easy_setopt(h, CURLOPT_HTTPHEADER, headerList_);
    return std::nullopt;
}

std::optional<HttpRequestError> CurlTransfer::Finish(CURLcode code) const {
    if (code == CURLE_OK) {
        if (status == 0) {
            return HttpRequestError(HttpErrorKind::InvalidResponse, "the server's answer has no status");
        }
        return std::nullopt;
    }
    std::string message = errorBuffer_[0] != '\0' ? std::string(errorBuffer_) : curl_easy_strerror(code);
    if (!message.empty() && message.back() == '\n')
        message.pop_back();
    if (code == CURLE_WRITE_ERROR && bodyTooLarge)
        return HttpRequestError(
            HttpErrorKind::DataProcessing,
            "The response body exceeds " + std::to_string(request_.maxBodyBytes) + " bytes");
    switch (code) {
        case CURLE_OPERATION_TIMEDOUT:
            return HttpRequestError(HttpErrorKind::Timeout, "Request timeout: " + message);
        case CURLE_ABORTED_BY_CALLBACK:  // also what the workers pass for a cancelled transfer
            return HttpRequestError(HttpErrorKind::Canceled, "Request aborted");
        case CURLE_WEIRD_SERVER_REPLY:
        case CURLE_UNSUPPORTED_PROTOCOL:
        case CURLE_HTTP2:
        case CURLE_HTTP2_STREAM:
            return HttpRequestError(HttpErrorKind::InvalidResponse, message);
        case CURLE_PARTIAL_FILE:
        case CURLE_BAD_CONTENT_ENCODING:
        case CURLE_WRITE_ERROR:
        case CURLE_FILESIZE_EXCEEDED:
            return HttpRequestError(HttpErrorKind::DataProcessing, message);
        case CURLE_RECV_ERROR:
            return HttpRequestError(
                headersComplete ? HttpErrorKind::DataProcessing : HttpErrorKind::Connection, message);
        default:
            return HttpRequestError(HttpErrorKind::Connection, message);
    }
}

std::size_t CurlTransfer::OnHeader(char* data, std::size_t size, std::size_t count, void* self) {
    const std::size_t bytes = size * count;
    static_cast<CurlTransfer*>(self)->TakeHeaderLine(std::string_view(data, bytes));
    return bytes;
}

void CurlTransfer::TakeHeaderLine(std::string_view line) {
    CurlTransfer& transfer = *this;
    if (StartsWithNoCase(line, "HTTP/")) {
        // A new answer (after a 100 Continue or a redirect): forget the previous one's headers.
        transfer.responseHeaders.Clear();
        transfer.reason.clear();
        transfer.status = 0;
        // The status line ends at its first line break; a NUL or lone CR inside it (a broken or
        // hostile server) ends it too, so the reason phrase stays one line of text.
        line = line.substr(0, line.find_first_of(std::string_view("\r\n\0", 3)));
        const std::size_t space = line.find(' ');
        if (space != std::string_view::npos) {
            std::string_view rest = line.substr(space + 1);
            const std::size_t next = rest.find(' ');
            const std::string_view digits = Trim(rest.substr(0, next));
            // Exactly three digits make a status; anything else is no status (0).
            int code = 0;
            if (digits.size() == 3) {
                for (const char c : digits) {
                    if (c < '0' || c > '9') {
                        code = 0;
                        break;
                    }
                    code = code * 10 + (c - '0');
                }
            }
            transfer.status = code;
            if (next != std::string_view::npos) {
                transfer.reason = std::string(Trim(rest.substr(next + 1)));
            }
        }
        if (transfer.reason.empty()) {
            transfer.reason = std::string(HttpStatusCode::ReasonPhrase(transfer.status));
        }
        return;
    }
    if (Trim(line).empty()) {
        const bool informational = transfer.status >= 100 && transfer.status < 200;
        const bool followed =
            transfer.status >= 300 && transfer.status < 400 && transfer.responseHeaders.Contains("Location");
        if (!informational && !followed && !transfer.headersComplete) {
            transfer.headersComplete = true;
            if (transfer.onHeadersComplete)
                transfer.onHeadersComplete();
        }
        return;
    }
    const std::size_t colon = line.find(':');
    if (colon != std::string_view::npos && colon > 0) {
        try {
            transfer.responseHeaders.Add(std::string(Trim(line.substr(0, colon))),
                                         std::string(Trim(line.substr(colon + 1))));
        } catch (const std::invalid_argument&) {
            // A header name with spaces is not HTTP: drop the line rather than fail the answer.
        }
    }
}

std::size_t CurlTransfer::OnBody(char* data, std::size_t size, std::size_t count, void* self) {
    auto& transfer = *static_cast<CurlTransfer*>(self);
    if (!transfer.headersComplete) {
        transfer.headersComplete = true;
        if (transfer.onHeadersComplete)
            transfer.onHeadersComplete();
    }
    const std::size_t bytes = size * count;
    const std::size_t cap = transfer.request_.maxBodyBytes;
    if (cap != 0 && bytes > cap - std::min(cap, transfer.body.size())) {
        transfer.bodyTooLarge = true;
        return 0;  // curl ends the transfer with CURLE_WRITE_ERROR
    }
    transfer.body.append(data, bytes);
    return bytes;
}

std::size_t CurlTransfer::OnRead(char* buffer, std::size_t size, std::size_t count, void* self) {
    auto& transfer = *static_cast<CurlTransfer*>(self);
    return transfer.request_.bodySource(buffer, size * count);
}

CURLcode CurlTransfer::OnSslContext(CURL*, void* context, void* self) {
    auto& transfer = *static_cast<CurlTransfer*>(self);
    transfer.trust_->AddTo(static_cast<SSL_CTX*>(context));
    return CURLE_OK;
}

}  // namespace Engine::Detail
