/*
 * Converts bytes to lower-case hex and back, and makes random hex strings. Random passes OpenSSL's
 * random bytes through Encode, so its text is twice `count` characters long.
 */
#include "apps/school-server/HexText.h"

#include <stdexcept>

#include <openssl/crypto.h>
#include <openssl/rand.h>

namespace SchoolServer {

std::string HexText::Encode(const std::vector<unsigned char>& bytes) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string text;
    text.reserve(bytes.size() * 2);
    for (const unsigned char byte : bytes) {
        // The high half goes first: 0xA7 becomes "a7".
        text += kDigits[byte >> 4];
        text += kDigits[byte & 0xF];
    }
    return text;
}

std::optional<std::vector<unsigned char>> HexText::Decode(std::string_view text) {
    // OpenSSL reads a C string: text with a NUL inside would be read short.
    if (text.size() % 2 != 0 || text.find('\0') != std::string_view::npos)
        return std::nullopt;
    std::vector<unsigned char> bytes(text.size() / 2);
    std::size_t size = 0;
    // The '\0' separator means that nothing stands between the digit pairs. The string copy
    // supplies the terminator that a string_view need not have.
    if (!OPENSSL_hexstr2buf_ex(bytes.data(), bytes.size(), &size, std::string(text).c_str(), '\0') ||
        size != bytes.size())
        return std::nullopt;
    return bytes;
}

std::string HexText::Random(std::size_t count) {
    std::vector<unsigned char> bytes(count);
    if (RAND_bytes(bytes.data(), static_cast<int>(bytes.size())) != 1)
        throw std::runtime_error("no random bytes from the system");
    return Encode(bytes);
}

}  // namespace SchoolServer
