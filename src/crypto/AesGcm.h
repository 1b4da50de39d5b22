#pragma once

#include "crypto/ByteSink.h"
#include "crypto/Bytes.h"
#include "crypto/Wipe.h"

#include <memory>

namespace pellmora::crypto {

inline constexpr std::size_t aesKeyLength = 32;
inline constexpr std::size_t gcmNonceLength = 12;
inline constexpr std::size_t gcmTagLength = 16;

// AES-256-GCM with a 12-byte nonce; the result is the ciphertext followed by the 16-byte tag.
Bytes aesGcmSeal(ByteView key, ByteView nonce, ByteView plaintext, ByteView associatedData);

// AES-256-GCM over a plaintext that arrives in pieces: each piece goes on to `next`
// encrypted as it comes, and finish() appends the tag, so neither the whole plaintext nor
// the whole ciphertext is ever held. The bytes are aesGcmSeal's for the same inputs.
class GcmSealingSink final : public ByteSink {
public:
    GcmSealingSink(ByteView key, ByteView nonce, ByteView associatedData, ByteSink& next);
    ~GcmSealingSink() override;
    GcmSealingSink(const GcmSealingSink&) = delete;
    GcmSealingSink& operator=(const GcmSealingSink&) = delete;

    using ByteSink::write;
    void write(ByteView piece) override;
    // Writes the 16-byte tag. Nothing may be written after it.
    void finish();

private:
    struct Cipher;
    std::unique_ptr<Cipher> cipher_;
    ByteSink& next_;
    Bytes out_; // ciphertext of one step
};

// Opens ciphertext-and-tag; throws CryptoError on a bad tag, key, nonce or associated data.
SecretBytes aesGcmOpen(ByteView key, ByteView nonce, ByteView sealed, ByteView associatedData);

} // namespace pellmora::crypto
