#pragma once

// Internal to the web layer: included by its .cpp files only (it names OpenSSL types).

#include <memory>
#include <string>
#include <vector>

typedef struct ssl_ctx_st SSL_CTX;
typedef struct x509_st X509;

namespace Engine::Detail {

/// Extra certificate authorities from a PEM file, added to the ones a TLS client already trusts.
///
/// curl's CURLOPT_CAINFO (and CURLOPT_CAINFO_BLOB with OpenSSL) replaces the system bundle rather
/// than adding to it, and a private deployment needs both: the public CAs for everything else and
/// its own CA for its server. So the client keeps curl's default bundle and adds these
/// certificates to each connection's store from the SSL_CTX callback.
class TlsTrust {
public:
    /// The certificates of `path`, loaded once per file version (path, size, modification time).
    /// Null with `error` when the file cannot be read or holds no certificate.
    static std::shared_ptr<const TlsTrust> Load(const std::string& path, std::string& error);
    /// The CA file a client uses when it names none: the "tls.ca_file" setting ("" when unset).
    static std::string ConfiguredCaFile();

    ~TlsTrust();
    TlsTrust(const TlsTrust&) = delete;
    TlsTrust& operator=(const TlsTrust&) = delete;

    /// Adds the certificates to the context's trust store.
    void AddTo(SSL_CTX* context) const;
    std::size_t CertificateCount() const { return certificates_.size(); }

private:
    TlsTrust() = default;
    std::vector<X509*> certificates_;
};

}  // namespace Engine::Detail
