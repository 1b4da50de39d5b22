/*
 * Computes HMAC through OpenSSL's MAC interface. The HMAC algorithm is fetched once per process;
 * each computeHmac call creates a context, names the digest and writes the tag into a span of the
 * caller's size, wiping it on failure. hmacSha256 and hmac only choose the digest and the tag's
 * size, and verifyHmacSha256 recomputes the tag and compares it in constant time.
 */
#include "crypto/Hmac.h"

#include "crypto/CryptoError.h"
#include "crypto/Wipe.h"
#include "text/Sentence.h"

#include <memory>
#include <openssl/core_names.h>
#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/params.h>
#include <span>
#include <string>
#include <utility>

namespace pellmora::crypto {

namespace {

struct MacContextFree {
    void operator()(EVP_MAC_CTX* context) const { EVP_MAC_CTX_free(context); }
};

// Fetched once, like SHA-256: the fetch costs more than one short record's MAC.
EVP_MAC* hmacAlgorithm() {
    // Initialized once, even across threads; a failed fetch stays null, so every later call
    // throws.
    static EVP_MAC* algorithm = EVP_MAC_fetch(nullptr, "HMAC", nullptr);
    if (algorithm == nullptr) {
        throw CryptoError(QT_TRANSLATE_NOOP("pellmora::core", "HMAC is not available."));
    }
    return algorithm;
}

// Writes the HMAC of `message` into `tag`, which has exactly the hash's length.
void computeHmac(const char* digestName, ByteView key, ByteView message,
                 std::span<std::uint8_t> tag) {
    const std::unique_ptr<EVP_MAC_CTX, MacContextFree> context(EVP_MAC_CTX_new(hmacAlgorithm()));
    if (!context) {
        throw CryptoError(QT_TRANSLATE_NOOP("pellmora::core", "HMAC could not start."));
    }
    // A writable copy, since the parameter constructor takes a non-const char pointer.
    std::string name(digestName);
    const OSSL_PARAM params[] = {
        OSSL_PARAM_construct_utf8_string(OSSL_MAC_PARAM_DIGEST, name.data(), 0),
        OSSL_PARAM_construct_end(),
    };
    std::size_t length = 0;
    // The chain stops at the first failure; a length other than the span's also counts as one, so
    // callers never receive a short tag.
    if (EVP_MAC_init(context.get(), key.data(), key.size(), params) != 1 ||
        EVP_MAC_update(context.get(), message.data(), message.size()) != 1 ||
        EVP_MAC_final(context.get(), tag.data(), &length, tag.size()) != 1 ||
        length != tag.size()) {
        wipe(tag.data(), tag.size());
        throw CryptoError(QT_TRANSLATE_NOOP("pellmora::core", "HMAC failed."));
    }
}

} // namespace

HmacSha256Tag hmacSha256(ByteView key, ByteView message) {
    HmacSha256Tag tag{};
    computeHmac("SHA256", key, message, tag);
    return tag;
}

Bytes hmac(HmacDigest digest, ByteView key, ByteView message) {
    const auto [name, length] = [digest]() -> std::pair<const char*, std::size_t> {
        switch (digest) {
        case HmacDigest::sha1:
            return {"SHA1", 20};
        case HmacDigest::sha256:
            return {"SHA256", 32};
        case HmacDigest::sha512:
            return {"SHA512", 64};
        }
        // Reached only by a value outside the three enumerators.
        throw CryptoError(QT_TRANSLATE_NOOP("pellmora::core", "HMAC has no such hash."));
    }();
    Bytes tag(length);
    computeHmac(name, key, message, tag);
    return tag;
}

bool verifyHmacSha256(ByteView key, ByteView message, ByteView tag) {
    HmacSha256Tag expected = hmacSha256(key, message);
    // A length mismatch is decided before the comparison, which then reads exactly tag.size()
    // bytes of both.
    const bool equal = tag.size() == expected.size() &&
                       CRYPTO_memcmp(expected.data(), tag.data(), tag.size()) == 0;
    wipe(expected.data(), expected.size());
    return equal;
}

} // namespace pellmora::crypto
