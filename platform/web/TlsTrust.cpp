/*
 * Loads extra CA certificates from a PEM file and adds them to the store of an OpenSSL context.
 * Load shares one object among users of the same file version, and AddTo can then be applied to
 * many contexts. OpenSSL's error queue is per thread, so expected failures are cleared from it
 * before they can be taken for errors of a later TLS call.
 */
#include "platform/web/TlsTrust.h"

#include <filesystem>
#include <map>
#include <mutex>
#include <tuple>

#include <openssl/err.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>

#include "platform/core/Settings.h"

namespace Engine::Detail {

namespace {

// Replacing the file changes its size or time and so its key, which makes the next Load read it
// again.
struct CacheKey {
    std::string path;
    std::uintmax_t size;
    std::filesystem::file_time_type modified;
    bool operator<(const CacheKey& other) const {
        return std::tie(path, size, modified) < std::tie(other.path, other.size, other.modified);
    }
};

}  // namespace

std::string TlsTrust::ConfiguredCaFile() {
    return Settings::Get("tls.ca_file");
}

std::shared_ptr<const TlsTrust> TlsTrust::Load(const std::string& path, std::string& error) {
    std::error_code ec;
    const std::uintmax_t size = std::filesystem::file_size(path, ec);
    // Skipped when the size already failed, so the first error is kept for the message.
    const auto modified = ec ? std::filesystem::file_time_type{} : std::filesystem::last_write_time(path, ec);
    if (ec) {
        error = "cannot read the CA file '" + path + "': " + ec.message();
        return nullptr;
    }
    static std::mutex mutex;
    // Weak entries let the certificates go with their last user; a later Load reads the file
    // again.
    static std::map<CacheKey, std::weak_ptr<const TlsTrust>> cache;
    const CacheKey key{path, size, modified};
    // Held through the parsing, so threads asking for the same file at once load it once.
    std::lock_guard lock(mutex);
    if (auto found = cache.find(key); found != cache.end()) {
        if (auto trust = found->second.lock()) {
            return trust;
        }
    }
    BIO* bio = BIO_new_file(path.c_str(), "r");
    if (bio == nullptr) {
        ERR_clear_error();
        error = "cannot open the CA file '" + path + "'";
        return nullptr;
    }
    std::shared_ptr<TlsTrust> trust(new TlsTrust());
    while (X509* certificate = PEM_read_bio_X509(bio, nullptr, nullptr, nullptr)) {
        trust->certificates_.push_back(certificate);
    }
    ERR_clear_error();  // the read that ends the loop leaves "no start line" behind
    BIO_free(bio);
    if (trust->certificates_.empty()) {
        error = "the CA file '" + path + "' holds no PEM certificate";
        return nullptr;
    }
    cache[key] = trust;
    return trust;
}

// Drops this object's references; stores filled by AddTo hold their own and stay valid.
TlsTrust::~TlsTrust() {
    for (X509* certificate : certificates_) {
        X509_free(certificate);
    }
}

void TlsTrust::AddTo(SSL_CTX* context) const {
    // The store still belongs to the context and must not be freed here.
    X509_STORE* store = SSL_CTX_get_cert_store(context);
    for (X509* certificate : certificates_) {
        // A certificate already in the store (the same CA in the system bundle) is not an error.
        X509_STORE_add_cert(store, certificate);
    }
    ERR_clear_error();
}

}  // namespace Engine::Detail
