/*
 * Makes and checks password hashes stored as one text of four parts joined by '$'. Make draws a
 * salt, runs Derive and writes the parts; Verify has Parse take them apart, derives again with the
 * stored salt and count, and compares. A text that Parse cannot read counts as no match, whereas a
 * failure inside OpenSSL throws.
 */
#include "apps/school-server/PasswordHash.h"

#include <array>
#include <charconv>
#include <optional>
#include <stdexcept>
#include <string_view>
#include <vector>

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include "apps/school-server/HexText.h"

namespace SchoolServer {

namespace {

constexpr std::string_view kScheme = "pbkdf2-sha256";
constexpr std::size_t kSaltBytes = 16;
constexpr std::size_t kHashBytes = 32;
// A stored count above this is not ours, and would let one row stall every login.
constexpr int kMostIterations = 10000000;

std::vector<unsigned char> Derive(const std::string& password, const std::vector<unsigned char>& salt,
                                  int iterations) {
    // The size of this buffer sets how many bytes PBKDF2 produces.
    std::vector<unsigned char> out(kHashBytes);
    if (PKCS5_PBKDF2_HMAC(password.data(), static_cast<int>(password.size()), salt.data(),
                          static_cast<int>(salt.size()), iterations, EVP_sha256(),
                          static_cast<int>(out.size()), out.data()) != 1)
        throw std::runtime_error("PasswordHash: PBKDF2 failed");
    return out;
}

struct Parsed {
    int iterations = 0;
    std::vector<unsigned char> salt;
    std::vector<unsigned char> hash;
};

std::optional<Parsed> Parse(std::string_view text) {
    std::array<std::string_view, 4> parts;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        // The first three parts end at the next '$' and the last takes all that remains, so a
        // surplus '$' lands in the hash part, where Decode refuses it.
        const std::size_t end = i + 1 < parts.size() ? text.find('$') : text.size();
        if (end == std::string_view::npos)
            return std::nullopt;
        parts[i] = text.substr(0, end);
        // Steps over the '$' as well. After the last part end + 1 would pass the end of the text,
        // hence the min.
        text.remove_prefix(std::min(text.size(), end + 1));
    }
    Parsed parsed;
    const auto [end, error] =
        std::from_chars(parts[1].data(), parts[1].data() + parts[1].size(), parsed.iterations);
    if (parts[0] != kScheme || error != std::errc() || end != parts[1].data() + parts[1].size() ||
        parsed.iterations < 1 || parsed.iterations > kMostIterations)
        return std::nullopt;
    auto salt = HexText::Decode(parts[2]);
    auto hash = HexText::Decode(parts[3]);
    // Verify compares kHashBytes bytes of both buffers, so a hash of another length must not get
    // past here.
    if (!salt || !hash || salt->empty() || hash->size() != kHashBytes)
        return std::nullopt;
    parsed.salt = std::move(*salt);
    parsed.hash = std::move(*hash);
    return parsed;
}

}  // namespace

std::string PasswordHash::Make(const std::string& password, int iterations) {
    // The same range as in Parse, so Make cannot write a hash that Verify would refuse for its
    // count.
    if (iterations < 1 || iterations > kMostIterations)
        throw std::invalid_argument("PasswordHash: iterations out of range");
    std::vector<unsigned char> salt(kSaltBytes);
    if (RAND_bytes(salt.data(), static_cast<int>(salt.size())) != 1)
        throw std::runtime_error("PasswordHash: no random bytes for a salt");
    return std::string(kScheme) + "$" + std::to_string(iterations) + "$" + HexText::Encode(salt) + "$" +
           HexText::Encode(Derive(password, salt, iterations));
}

bool PasswordHash::Verify(const std::string& password, const std::string& hash) {
    const std::optional<Parsed> parsed = Parse(hash);
    if (!parsed)
        return false;
    const std::vector<unsigned char> derived = Derive(password, parsed->salt, parsed->iterations);
    return CRYPTO_memcmp(derived.data(), parsed->hash.data(), kHashBytes) == 0;
}

void PasswordHash::VerifyNothing(const std::string& password) {
    // Made with the default count, so checking against it costs the same derivation as a hash
    // stored with that count. It is static so as not to be made anew for each call.
    static const std::string unmatched = Make("", kIterations);
    Verify(password, unmatched);
}

}  // namespace SchoolServer
