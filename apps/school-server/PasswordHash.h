#pragma once

#include <string>

namespace SchoolServer {

/// Salted password hashes (PBKDF2-HMAC-SHA256 from OpenSSL), kept as text:
/// "pbkdf2-sha256$<iterations>$<salt, hex>$<hash, hex>". The iteration count travels with the
/// hash, so raising kIterations later leaves the stored passwords valid.
class PasswordHash {
public:
    static constexpr int kIterations = 100000;

    /// A hash of `password` under a fresh random salt.
    static std::string Make(const std::string& password, int iterations = kIterations);
    /// Whether `password` is the one `hash` was made from, compared in constant time. A hash
    /// text that is not of the form above never matches.
    static bool Verify(const std::string& password, const std::string& hash);
    /// Takes as long as a Verify against a real hash, for a login id that does not exist, so the
    /// time of the answer does not tell which login ids do.
    static void VerifyNothing(const std::string& password);
};

}  // namespace SchoolServer
