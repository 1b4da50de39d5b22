/*
 * Runs PBKDF2-HMAC-SHA256 on the SHA-extension path when it is available and not disabled, and on
 * OpenSSL's otherwise, after one shared range check. The process-wide flag set by
 * forcePortablePbkdf2 picks the OpenSSL path on any CPU.
 */
#include "crypto/Pbkdf2.h"

#include "crypto/CryptoError.h"
#include "crypto/Wipe.h"
#include "text/Sentence.h"

#include <atomic>
#include <climits>
#include <openssl/evp.h>

namespace pellmora::crypto {

namespace {

std::atomic<bool> portableForced{false};

void checkParameters(std::string_view password, ByteView salt, std::uint32_t rounds,
                     std::span<std::uint8_t> output) {
    // OpenSSL takes every length and the round count as int, so each must fit; zero rounds are
    // refused.
    if (rounds == 0 || rounds > INT_MAX || password.size() > INT_MAX || salt.size() > INT_MAX ||
        output.size() > INT_MAX) {
        throw CryptoError(
            QT_TRANSLATE_NOOP("pellmora::core", "PBKDF2 parameters are out of range."));
    }
}

} // namespace

void forcePortablePbkdf2(bool force) {
    portableForced = force;
}

void pbkdf2HmacSha256Portable(std::string_view password, ByteView salt, std::uint32_t rounds,
                              std::span<std::uint8_t> output) {
    checkParameters(password, salt, rounds, output);
    if (PKCS5_PBKDF2_HMAC(password.data(), static_cast<int>(password.size()), salt.data(),
                          static_cast<int>(salt.size()), static_cast<int>(rounds), EVP_sha256(),
                          static_cast<int>(output.size()), output.data()) != 1) {
        throw CryptoError(QT_TRANSLATE_NOOP("pellmora::core", "PBKDF2 failed."));
    }
}

void pbkdf2HmacSha256(std::string_view password, ByteView salt, std::uint32_t rounds,
                      std::span<std::uint8_t> output) {
    checkParameters(password, salt, rounds, output);
    // The fast path returns false without writing when the CPU lacks the extensions, so the output
    // is filled by exactly one path.
    if (portableForced || !pbkdf2HmacSha256Accelerated(password, salt, rounds, output)) {
        pbkdf2HmacSha256Portable(password, salt, rounds, output);
    }
    // The rounds spill key blocks and chaining values into their frames.
    burnStack(16 * 1024);
}

} // namespace pellmora::crypto
