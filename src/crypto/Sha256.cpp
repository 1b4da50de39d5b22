#include "crypto/Sha256.h"

#include "crypto/CryptoError.h"

#include <memory>
#include <openssl/evp.h>

namespace pellmora::crypto {

namespace {

// Fetched once: the implicit fetch behind EVP_sha256() costs more than hashing a short
// record, and the history digests thousands of them.
const EVP_MD* sha256Algorithm() {
    static EVP_MD* algorithm = EVP_MD_fetch(nullptr, "SHA256", nullptr);
    if (algorithm == nullptr) {
        throw CryptoError("SHA-256 is not available.");
    }
    return algorithm;
}

} // namespace

Sha256Digest sha256(ByteView data) {
    Sha256Digest digest{};
    unsigned int length = 0;
    if (EVP_Digest(data.data(), data.size(), digest.data(), &length, sha256Algorithm(), nullptr) !=
            1 ||
        length != digest.size()) {
        throw CryptoError("SHA-256 failed.");
    }
    return digest;
}

struct Sha256Sink::Context {
    struct Free {
        void operator()(EVP_MD_CTX* context) const { EVP_MD_CTX_free(context); }
    };
    std::unique_ptr<EVP_MD_CTX, Free> state{EVP_MD_CTX_new()};
};

Sha256Sink::Sha256Sink(ByteSink& next)
    : next_(next)
    , context_(std::make_unique<Context>()) {
    if (!context_->state ||
        EVP_DigestInit_ex(context_->state.get(), sha256Algorithm(), nullptr) != 1) {
        throw CryptoError("SHA-256 failed.");
    }
}

Sha256Sink::~Sha256Sink() = default;

// Hashed once handed on: a piece the next stage refused is not part of the text.
void Sha256Sink::write(ByteView piece) {
    next_.write(piece);
    if (EVP_DigestUpdate(context_->state.get(), piece.data(), piece.size()) != 1) {
        throw CryptoError("SHA-256 failed.");
    }
}

Sha256Digest Sha256Sink::digest() {
    Sha256Digest digest{};
    unsigned int length = 0;
    if (EVP_DigestFinal_ex(context_->state.get(), digest.data(), &length) != 1 ||
        length != digest.size()) {
        throw CryptoError("SHA-256 failed.");
    }
    return digest;
}

} // namespace pellmora::crypto
