/*
 * Collects form fields as sections and picks the encoding when asked for the body: URL-encoded
 * until binary data is added, multipart from then on. Text fields added earlier go into the
 * multipart body as well, in their order.
 */
#include "platform/web/WWWForm.h"

#include <stdexcept>

#include "platform/web/MultipartBody.h"
#include "platform/web/UrlEncoding.h"

namespace Engine {

void WWWForm::AddField(std::string name, std::string value) {
    sections_.push_back(MultipartFormSection::Field(std::move(name), std::move(value)));
}

void WWWForm::AddField(std::string name, long long value) {
    AddField(std::move(name), std::to_string(value));
}

// The file name is never left empty, because MultipartBody would then write the section as a plain
// field.
void WWWForm::AddBinaryData(std::string name, std::vector<std::uint8_t> data, std::string fileName,
                            std::string mimeType) {
    sections_.push_back(
        MultipartFormSection::File(std::move(name), std::string(data.begin(), data.end()),
                                   fileName.empty() ? "file.dat" : std::move(fileName),
                                   mimeType.empty() ? "application/octet-stream" : std::move(mimeType)));
    multipart_ = true;
}

std::string WWWForm::Encode(std::string_view boundary) const {
    if (multipart_) {
        if (boundary.empty()) {
            throw std::invalid_argument("WWWForm: a form with binary data needs a boundary to encode");
        }
        return MultipartBody::Encode(sections_, boundary);
    }
    std::string body;
    for (const MultipartFormSection& section : sections_) {
        // Works as a test for the first field because even an empty name and value add "=", so the
        // body is not empty after it.
        if (!body.empty())
            body += '&';
        body += UrlEncoding::Encode(section.name);
        body += '=';
        body += UrlEncoding::Encode(section.data);
    }
    return body;
}

// For a multipart form, pass the boundary given to Encode; otherwise it is ignored.
std::string WWWForm::ContentType(std::string_view boundary) const {
    return multipart_ ? MultipartBody::ContentType(boundary) : "application/x-www-form-urlencoded";
}

}  // namespace Engine
