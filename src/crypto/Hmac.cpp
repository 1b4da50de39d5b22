#include "crypto/Hmac.h"

#include "crypto/CryptoError.h"
#include "crypto/Wipe.h"

#include <memory>
#include <openssl/core_names.h>
#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/params.h>

namespace pellmora::crypto {

namespace {

struct MacContextFree {
    void operator()(EVP_MAC_CTX* context) const { EVP_MAC_CTX_free(context); }
};

// Fetched once, like SHA-256: the fetch costs more than one short record's MAC.
EVP_MAC* hmacAlgorithm() {
    static EVP_MAC* algorithm = EVP_MAC_fetch(nullptr, "HMAC", nullptr);
    if (algorithm == nullptr) {
        throw CryptoError("HMAC is not available.");
    }
    return algorithm;
}

} // namespace

HmacSha256Tag hmacSha256(ByteView key, ByteView message) {
    const std::unique_ptr<EVP_MAC_CTX, MacContextFree> context(EVP_MAC_CTX_new(hmacAlgorithm()));
    if (!context) {
        throw CryptoError("HMAC could not start.");
    }
    char digest[] = "SHA256";
    const OSSL_PARAM params[] = {
        OSSL_PARAM_construct_utf8_string(OSSL_MAC_PARAM_DIGEST, digest, 0),
        OSSL_PARAM_construct_end(),
    };
    HmacSha256Tag tag{};
    std::size_t length = 0;
    if (EVP_MAC_init(context.get(), key.data(), key.size(), params) != 1 ||
        EVP_MAC_update(context.get(), message.data(), message.size()) != 1 ||
        EVP_MAC_final(context.get(), tag.data(), &length, tag.size()) != 1 ||
        length != tag.size()) {
        wipe(tag.data(), tag.size());
        throw CryptoError("HMAC failed.");
    }
    return tag;
}

bool verifyHmacSha256(ByteView key, ByteView message, ByteView tag) {
    HmacSha256Tag expected = hmacSha256(key, message);
    const bool equal = tag.size() == expected.size() &&
                       CRYPTO_memcmp(expected.data(), tag.data(), tag.size()) == 0;
    wipe(expected.data(), expected.size());
    return equal;
}

} // namespace pellmora::crypto
