/*
 * Seals and opens data with AES-256-GCM through OpenSSL's EVP interface, either in one call or
 * streamed through a sink. startCipher checks the key and nonce lengths and builds the context,
 * and addAssociatedData feeds the associated data before any text. aesGcmSeal returns the
 * ciphertext with the tag appended. GcmSealingSink encrypts each written piece and passes it to
 * the next sink; finish then writes the tag, so it must come after the last write. aesGcmOpen
 * splits off the trailing tag, decrypts the body, and checks the tag in the final step. Every
 * OpenSSL failure throws a CryptoError.
 */
#include "crypto/AesGcm.h"

#include "crypto/CryptoError.h"
#include "text/Sentence.h"

#include <algorithm>
#include <climits>
#include <memory>
#include <openssl/evp.h>

namespace pellmora::crypto {

namespace {

using CipherContext = std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)>;

// Both lengths are checked before OpenSSL sees the pointers, because EVP_CipherInit_ex takes no
// sizes and reads whatever length the cipher expects.
CipherContext startCipher(bool encrypt, ByteView key, ByteView nonce) {
    if (key.size() != aesKeyLength || nonce.size() != gcmNonceLength) {
        throw CryptoError(QT_TRANSLATE_NOOP("pellmora::core",
                                            "AES-GCM needs a 32-byte key and a 12-byte nonce."));
    }
    // The deleter frees the context on every throw below, and on the normal path as well.
    CipherContext context(EVP_CIPHER_CTX_new(), &EVP_CIPHER_CTX_free);
    // The nonce length is the GCM default of 12 bytes, so key and nonce go in at once.
    if (!context || EVP_CipherInit_ex(context.get(), EVP_aes_256_gcm(), nullptr, key.data(),
                                      nonce.data(), encrypt ? 1 : 0) != 1) {
        throw CryptoError(QT_TRANSLATE_NOOP("pellmora::core", "AES-GCM could not start."));
    }
    return context;
}

// With this step, a 150 KiB piece is encrypted as 64, 64 and 22 KiB.
constexpr std::size_t step = 64 * 1024; // a streamed encryption's bytes per call

// OpenSSL takes lengths as int, so a larger size throws instead of being silently truncated.
int checkedLength(std::size_t size) {
    if (size > INT_MAX) {
        throw CryptoError(QT_TRANSLATE_NOOP("pellmora::core", "AES-GCM input is too large."));
    }
    return static_cast<int>(size);
}

// GCM needs the associated data before any plaintext; it goes in with a null output buffer, and an
// empty view skips the call.
void addAssociatedData(EVP_CIPHER_CTX* context, ByteView associatedData) {
    int ignored = 0;
    if (!associatedData.empty() &&
        EVP_CipherUpdate(context, nullptr, &ignored, associatedData.data(),
                         checkedLength(associatedData.size())) != 1) {
        throw CryptoError(
            QT_TRANSLATE_NOOP("pellmora::core", "AES-GCM rejected the associated data."));
    }
}

} // namespace

Bytes aesGcmSeal(ByteView key, ByteView nonce, ByteView plaintext, ByteView associatedData) {
    CipherContext context = startCipher(true, key, nonce);
    addAssociatedData(context.get(), associatedData);
    // GCM adds no padding, so 10 bytes of plaintext give 10 bytes of ciphertext, followed by the
    // tag.
    Bytes sealed(plaintext.size() + gcmTagLength);
    int written = 0;
    // Empty plaintext skips the update and leaves written at 0; the final step still produces a
    // tag-only result.
    if (!plaintext.empty() &&
        EVP_EncryptUpdate(context.get(), sealed.data(), &written, plaintext.data(),
                          checkedLength(plaintext.size())) != 1) {
        throw CryptoError(QT_TRANSLATE_NOOP("pellmora::core", "AES-GCM encryption failed."));
    }
    int finalWritten = 0;
    // The length check ensures the tag lands directly after the last ciphertext byte.
    if (EVP_EncryptFinal_ex(context.get(), sealed.data() + written, &finalWritten) != 1 ||
        static_cast<std::size_t>(written + finalWritten) != plaintext.size() ||
        EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_GET_TAG, gcmTagLength,
                            sealed.data() + plaintext.size()) != 1) {
        throw CryptoError(QT_TRANSLATE_NOOP("pellmora::core", "AES-GCM encryption failed."));
    }
    return sealed;
}

struct GcmSealingSink::Cipher {
    CipherContext context;
};

GcmSealingSink::GcmSealingSink(ByteView key, ByteView nonce, ByteView associatedData,
                               ByteSink& next)
    : cipher_(std::make_unique<Cipher>(Cipher{startCipher(true, key, nonce)}))
    , next_(next)
    , out_(step) {
    // Fed here, so the associated data always precedes the first write.
    addAssociatedData(cipher_->context.get(), associatedData);
}

GcmSealingSink::~GcmSealingSink() = default;

// In steps of a fixed size, so the ciphertext buffer never grows with the piece.
void GcmSealingSink::write(ByteView piece) {
    while (!piece.empty()) {
        const std::size_t taken = std::min(piece.size(), out_.size());
        int written = 0;
        if (EVP_EncryptUpdate(cipher_->context.get(), out_.data(), &written, piece.data(),
                              checkedLength(taken)) != 1 ||
            static_cast<std::size_t>(written) != taken) {
            throw CryptoError("AES-GCM encryption failed.");
        }
        // Each step's ciphertext is passed on at once, so out_ can be reused on the next pass.
        next_.write(ByteView(out_.data(), taken));
        piece = piece.subspan(taken);
    }
}

void GcmSealingSink::finish() {
    std::uint8_t tag[gcmTagLength];
    int finalWritten = 0;
    // GCM's final step emits no ciphertext, which is checked; only the tag remains to be sent.
    if (EVP_EncryptFinal_ex(cipher_->context.get(), out_.data(), &finalWritten) != 1 ||
        finalWritten != 0 ||
        EVP_CIPHER_CTX_ctrl(cipher_->context.get(), EVP_CTRL_GCM_GET_TAG, gcmTagLength, tag) != 1) {
        throw CryptoError("AES-GCM encryption failed.");
    }
    next_.write(ByteView(tag, gcmTagLength));
}

SecretBytes aesGcmOpen(ByteView key, ByteView nonce, ByteView sealed, ByteView associatedData) {
    // Input shorter than the tag cannot hold one, so it is refused before any decryption.
    if (sealed.size() < gcmTagLength) {
        throw CryptoError(
            QT_TRANSLATE_NOOP("pellmora::core", "AES-GCM ciphertext is shorter than its tag."));
    }
    CipherContext context = startCipher(false, key, nonce);
    addAssociatedData(context.get(), associatedData);
    // The body is everything before the trailing tag.
    const std::size_t bodyLength = sealed.size() - gcmTagLength;
    SecretBytes plaintext(bodyLength);
    int written = 0;
    if (bodyLength > 0 && EVP_DecryptUpdate(context.get(), plaintext.data(), &written,
                                            sealed.data(), checkedLength(bodyLength)) != 1) {
        throw CryptoError(QT_TRANSLATE_NOOP("pellmora::core", "AES-GCM decryption failed."));
    }
    // OpenSSL only reads the expected tag, but its prototype takes a mutable pointer.
    auto* tag = const_cast<std::uint8_t*>(sealed.data() + bodyLength);
    int finalWritten = 0;
    // The expected tag must be set before the final step, which compares it; on a mismatch the
    // decrypted bytes are never returned.
    if (EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_SET_TAG, gcmTagLength, tag) != 1 ||
        EVP_DecryptFinal_ex(context.get(), plaintext.data() + written, &finalWritten) != 1) {
        throw CryptoError(QT_TRANSLATE_NOOP("pellmora::core", "AES-GCM authentication failed."));
    }
    return plaintext;
}

} // namespace pellmora::crypto
