/*
 * Builds request bodies from text, bytes, a stream, multipart sections or form fields, setting the
 * payload together with its content type. Byte payloads sit in a shared immutable string, so
 * copying the content does not copy them. A body has either bytes or a stream, and HttpClient
 * tests for the stream first.
 */
#include "platform/web/HttpContent.h"

#include <stdexcept>

#include "platform/web/MultipartBody.h"
#include "platform/web/UrlEncoding.h"

namespace Engine {

HttpContent HttpContent::FromString(std::string text, std::string mediaType, std::string charset) {
    HttpContent content;
    content.bytes_ = std::make_shared<const std::string>(std::move(text));
    content.contentType_ = charset.empty() ? std::move(mediaType) : mediaType + "; charset=" + charset;
    return content;
}

HttpContent HttpContent::FromBytes(std::vector<std::uint8_t> bytes, std::string mediaType) {
    HttpContent content;
    content.bytes_ = std::make_shared<const std::string>(bytes.begin(), bytes.end());
    content.contentType_ = std::move(mediaType);
    return content;
}

HttpContent HttpContent::FromStream(std::shared_ptr<std::istream> stream, std::string mediaType) {
    if (!stream)
        throw std::invalid_argument("HttpContent: a stream body needs a stream");
    HttpContent content;
    // Clears the empty string that the member starts with; null bytes mark a stream body.
    content.bytes_ = nullptr;
    content.stream_ = std::move(stream);
    content.contentType_ = std::move(mediaType);
    return content;
}

HttpContent HttpContent::Multipart(const std::vector<MultipartFormSection>& sections, std::string boundary) {
    // Chosen once, because the encoded parts and the content type must name the same boundary.
    if (boundary.empty())
        boundary = MultipartBody::GenerateBoundary();
    HttpContent content;
    content.bytes_ = std::make_shared<const std::string>(MultipartBody::Encode(sections, boundary));
    content.contentType_ = MultipartBody::ContentType(boundary);
    return content;
}

HttpContent HttpContent::FormUrlEncoded(const std::vector<std::pair<std::string, std::string>>& fields) {
    std::string body;
    for (const auto& [name, value] : fields) {
        // Even a field with empty name and value adds "=", so a non-empty body reliably means a
        // field came before. Fields a=1 and b=2 give "a=1&b=2".
        if (!body.empty())
            body += '&';
        body += UrlEncoding::Encode(name) + '=' + UrlEncoding::Encode(value);
    }
    HttpContent content;
    content.bytes_ = std::make_shared<const std::string>(std::move(body));
    content.contentType_ = "application/x-www-form-urlencoded";
    return content;
}

}  // namespace Engine
