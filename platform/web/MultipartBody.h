#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/web/MultipartFormSection.h"

namespace Engine {

/// Encoding of multipart/form-data bodies.
class MultipartBody {
public:
    /// A fresh random boundary (40 characters, letters and digits).
    static std::string GenerateBoundary();
    /// The body of `sections` in order with `boundary`. A boundary that is empty, longer than 70
    /// characters, holds characters other than letters, digits and "'()+_,-./:=?", or occurs in a
    /// section's data is refused with std::invalid_argument: the body would not parse back. Names
    /// and file names holding quotes or line breaks are refused the same way.
    static std::string Encode(const std::vector<MultipartFormSection>& sections, std::string_view boundary);
    /// "multipart/form-data; boundary=..."
    static std::string ContentType(std::string_view boundary);
};

}  // namespace Engine
