/*
 * Derives keys with OpenSSL's HKDF: each call fetches the algorithm, builds a context and a
 * parameter list naming SHA-256, the key and any non-empty salt and info, then derives straight
 * into a buffer that is wiped when dropped.
 */
#include "crypto/Hkdf.h"

#include "crypto/CryptoError.h"
#include "text/Sentence.h"

#include <memory>
#include <openssl/core_names.h>
#include <openssl/kdf.h>
#include <openssl/params.h>

namespace pellmora::crypto {

namespace {

struct KdfFree {
    void operator()(EVP_KDF* kdf) const { EVP_KDF_free(kdf); }
    void operator()(EVP_KDF_CTX* context) const { EVP_KDF_CTX_free(context); }
};

constexpr std::size_t digestLength = 32;

// OpenSSL takes the inputs through non-const pointers but never writes them.
void* bytesOf(ByteView bytes) {
    return const_cast<std::uint8_t*>(bytes.data());
}

} // namespace

SecretBytes hkdfSha256(ByteView key, ByteView salt, ByteView info, std::size_t length) {
    // RFC 5869 allows at most 255 hash blocks, so 255 * 32 = 8160 bytes; a length of zero is
    // refused too.
    if (length == 0 || length > 255 * digestLength) {
        throw CryptoError(QT_TRANSLATE_NOOP("pellmora::core", "HKDF cannot give that many bytes."));
    }
    const std::unique_ptr<EVP_KDF, KdfFree> kdf(EVP_KDF_fetch(nullptr, "HKDF", nullptr));
    // A failed fetch leaves no context, so both failures end in the same error.
    const std::unique_ptr<EVP_KDF_CTX, KdfFree> context(kdf ? EVP_KDF_CTX_new(kdf.get()) : nullptr);
    if (!context) {
        throw CryptoError(QT_TRANSLATE_NOOP("pellmora::core", "HKDF is not available."));
    }
    // A writable array, since the parameter constructor takes a non-const char pointer; the size
    // of 0 passed with it lets OpenSSL measure the string.
    char digest[] = "SHA256";
    // Room for digest, key, salt, info and the terminating entry.
    OSSL_PARAM params[5];
    std::size_t count = 0;
    params[count++] = OSSL_PARAM_construct_utf8_string(OSSL_KDF_PARAM_DIGEST, digest, 0);
    params[count++] =
        OSSL_PARAM_construct_octet_string(OSSL_KDF_PARAM_KEY, bytesOf(key), key.size());
    // Empty salt and info are left out: OpenSSL then uses the RFC's defaults.
    if (!salt.empty()) {
        params[count++] =
            OSSL_PARAM_construct_octet_string(OSSL_KDF_PARAM_SALT, bytesOf(salt), salt.size());
    }
    if (!info.empty()) {
        params[count++] =
            OSSL_PARAM_construct_octet_string(OSSL_KDF_PARAM_INFO, bytesOf(info), info.size());
    }
    params[count] = OSSL_PARAM_construct_end();

    SecretBytes output(length);
    if (EVP_KDF_derive(context.get(), output.data(), output.size(), params) != 1) {
        throw CryptoError(
            QT_TRANSLATE_NOOP("pellmora::core", "HKDF failed.")); // the output is wiped as it goes
    }
    return output;
}

} // namespace pellmora::crypto
