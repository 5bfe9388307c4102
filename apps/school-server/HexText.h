#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace SchoolServer {

/// Bytes as lower-case hexadecimal text and back (salts, hashes, tokens, record ids).
class HexText {
public:
    static std::string Encode(const std::vector<unsigned char>& bytes);
    /// None unless `text` is an even number of hex digits (either case).
    static std::optional<std::vector<unsigned char>> Decode(std::string_view text);
    /// `count` random bytes from the system's cryptographic generator, as hex.
    static std::string Random(std::size_t count);
};

}  // namespace SchoolServer
