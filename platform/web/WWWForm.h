#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/web/MultipartFormSection.h"

namespace Engine {

/// A form to post: text fields in the order added, and optionally binary fields (files). A form of
/// text fields only is sent URL-encoded; one with a binary field is sent as multipart/form-data.
class WWWForm {
public:
    void AddField(std::string name, std::string value);
    /// Integers go as their decimal text.
    void AddField(std::string name, long long value);
    void AddField(std::string name, int value) { AddField(std::move(name), static_cast<long long>(value)); }
    /// A file field; `fileName` empty gives "file.dat", `mimeType` empty application/octet-stream.
    void AddBinaryData(std::string name, std::vector<std::uint8_t> data, std::string fileName = {},
                       std::string mimeType = {});

    bool IsMultipart() const { return multipart_; }
    const std::vector<MultipartFormSection>& Sections() const { return sections_; }
    /// The body: "a=1&b=x+y", or the multipart body with `boundary` when IsMultipart.
    std::string Encode(std::string_view boundary = {}) const;
    /// application/x-www-form-urlencoded, or multipart/form-data with `boundary`.
    std::string ContentType(std::string_view boundary = {}) const;

private:
    std::vector<MultipartFormSection> sections_;
    bool multipart_ = false;
};

}  // namespace Engine
