/*
 * Hashes both strings with SHA-256 and compares the two 32-byte digests with CRYPTO_memcmp, whose
 * time does not depend on where they differ; hashing first gives inputs of unequal length one
 * size.
 */
#include "apps/school-server/SecretMatch.h"

#include <array>

#include <openssl/crypto.h>
#include <openssl/evp.h>

namespace SchoolServer {

namespace {

std::array<unsigned char, 32> Digest(std::string_view text) {
    std::array<unsigned char, 32> digest{};
    unsigned int size = 0;
    EVP_Digest(text.data(), text.size(), digest.data(), &size, EVP_sha256(), nullptr);
    return digest;
}

}  // namespace

bool SecretsMatch(std::string_view given, std::string_view expected) {
    const auto a = Digest(given);
    const auto b = Digest(expected);
    return !expected.empty() && CRYPTO_memcmp(a.data(), b.data(), a.size()) == 0;
}

}  // namespace SchoolServer
