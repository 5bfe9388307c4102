/*
 * Builds multipart/form-data bodies in memory. The boundary is checked once, then each section's
 * header values and data are checked just before that section is appended, so a refused section
 * throws and no partial body is returned. The caller must give the same boundary to Encode and
 * ContentType, or the receiver cannot split the body.
 */
#include "platform/web/MultipartBody.h"

#include <random>
#include <stdexcept>

namespace Engine {

namespace {

void CheckBoundary(std::string_view boundary) {
    static constexpr std::string_view kAllowed = "'()+_,-./:=?";
    if (boundary.empty() || boundary.size() > 70) {
        throw std::invalid_argument("MultipartBody: a boundary needs 1 to 70 characters");
    }
    for (const char c : boundary) {
        const bool alnum = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
        if (!alnum && kAllowed.find(c) == std::string_view::npos) {
            throw std::invalid_argument("MultipartBody: the boundary holds a character not allowed in one");
        }
    }
}

// These values go into header lines, the names between quotes: a quote would end the value early
// and a line break would start another header.
void CheckParameter(const std::string& text, const char* what) {
    if (text.find_first_of("\"\r\n") != std::string::npos) {
        throw std::invalid_argument(std::string("MultipartBody: a section ") + what +
                                    " holds a quote or line break");
    }
}

}  // namespace

std::string MultipartBody::GenerateBoundary() {
    static constexpr char kChars[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
    // One generator per thread, seeded at its first use, so no lock is needed.
    thread_local std::mt19937_64 generator{std::random_device{}()};
    // Both bounds are inclusive and sizeof counts the terminating zero: 63 - 2 = 61 is the index
    // of the last of 62 characters.
    std::uniform_int_distribution<int> pick(0, static_cast<int>(sizeof(kChars)) - 2);
    std::string boundary;
    for (int i = 0; i < 40; ++i) {
        boundary += kChars[pick(generator)];
    }
    return boundary;
}

std::string MultipartBody::Encode(const std::vector<MultipartFormSection>& sections,
                                  std::string_view boundary) {
    CheckBoundary(boundary);
    const std::string delimiter = "--" + std::string(boundary);
    std::string body;
    for (const MultipartFormSection& section : sections) {
        CheckParameter(section.name, "name");
        CheckParameter(section.fileName, "file name");
        CheckParameter(section.contentType, "content type");
        // Searches for the two dashes plus the boundary, anywhere in the data; the boundary text
        // without the dashes is accepted.
        if (section.data.find(delimiter) != std::string::npos) {
            throw std::invalid_argument("MultipartBody: the boundary occurs inside the data of section '" +
                                        section.name + "'");
        }
        body += delimiter;
        body += "\r\nContent-Disposition: form-data; name=\"" + section.name + '"';
        if (!section.fileName.empty()) {
            body += "; filename=\"" + section.fileName + '"';
        }
        body += "\r\n";
        std::string type = section.contentType;
        if (type.empty() && !section.fileName.empty()) {
            type = "application/octet-stream";
        }
        if (!type.empty()) {
            body += "Content-Type: " + type + "\r\n";
        }
        // The blank line ends the section's headers; the line break after the data belongs to the
        // next delimiter, not to the data.
        body += "\r\n";
        body += section.data;
        body += "\r\n";
    }
    // The two trailing dashes mark the end. With no sections this line is the whole body; with
    // boundary "X" it is "--X--" and a line break.
    body += delimiter + "--\r\n";
    return body;
}

std::string MultipartBody::ContentType(std::string_view boundary) {
    return "multipart/form-data; boundary=" + std::string(boundary);
}

}  // namespace Engine
