#pragma once

#include <cstdint>
#include <istream>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/web/HttpHeaders.h"
#include "platform/web/MultipartFormSection.h"

namespace Engine {

/// A request body and its content headers. Copies share the body.
class HttpContent {
public:
    /// An empty body with no type.
    HttpContent() = default;

    /// Text sent as `mediaType`; charset=utf-8 is appended unless `charset` is empty.
    static HttpContent FromString(std::string text, std::string mediaType = "text/plain",
                                  std::string charset = "utf-8");
    static HttpContent FromBytes(std::vector<std::uint8_t> bytes,
                                 std::string mediaType = "application/octet-stream");
    /// Sent with chunked transfer encoding, read from `stream` on the web thread as the upload
    /// goes; the stream must stay usable until the request ends (it is shared for that).
    static HttpContent FromStream(std::shared_ptr<std::istream> stream,
                                  std::string mediaType = "application/octet-stream");
    /// multipart/form-data of `sections` in order; an empty `boundary` gets a generated one.
    static HttpContent Multipart(const std::vector<MultipartFormSection>& sections,
                                 std::string boundary = {});
    /// application/x-www-form-urlencoded of the fields in order.
    static HttpContent FormUrlEncoded(const std::vector<std::pair<std::string, std::string>>& fields);

    const std::string& ContentType() const { return contentType_; }
    void SetContentType(std::string type) { contentType_ = std::move(type); }
    /// Further headers sent with this body.
    HttpHeaders& Headers() { return headers_; }
    const HttpHeaders& Headers() const { return headers_; }

    /// The body bytes; null for a stream body.
    const std::shared_ptr<const std::string>& Bytes() const { return bytes_; }
    const std::shared_ptr<std::istream>& Stream() const { return stream_; }

private:
    std::shared_ptr<const std::string> bytes_ = std::make_shared<const std::string>();
    std::shared_ptr<std::istream> stream_;
    std::string contentType_;
    HttpHeaders headers_;
};

}  // namespace Engine
