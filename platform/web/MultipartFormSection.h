#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace Engine {

/// One part of a multipart/form-data body: a named field, or a file when it has a file name.
struct MultipartFormSection {
    std::string name;
    std::string data;         ///< raw bytes
    std::string fileName;     ///< empty: a plain field
    std::string contentType;  ///< empty: none for a field, application/octet-stream for a file

    static MultipartFormSection Field(std::string name, std::string value) {
        return {std::move(name), std::move(value), {}, {}};
    }
    static MultipartFormSection File(std::string name, std::string bytes, std::string fileName,
                                     std::string contentType = {}) {
        return {std::move(name), std::move(bytes), std::move(fileName), std::move(contentType)};
    }
};

}  // namespace Engine
