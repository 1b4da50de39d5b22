#include "crypto/Sha256.h"

#include "crypto/CryptoError.h"
#include "text/Sentence.h"

#include <openssl/evp.h>

namespace pellmora::crypto {

namespace {

// Fetched once: the implicit fetch behind EVP_sha256() costs more than hashing a short
// record, and the history digests thousands of them.
const EVP_MD* sha256Algorithm() {
    static EVP_MD* algorithm = EVP_MD_fetch(nullptr, "SHA256", nullptr);
    if (algorithm == nullptr) {
        throw CryptoError(QT_TRANSLATE_NOOP("pellmora::core", "SHA-256 is not available."));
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
        throw CryptoError(QT_TRANSLATE_NOOP("pellmora::core", "SHA-256 failed."));
    }
    return digest;
}

} // namespace pellmora::crypto
