#pragma once

#include "crypto/Bytes.h"
#include "crypto/Wipe.h"

namespace pellmora::crypto {

inline constexpr std::size_t aesKeyLength = 32;
inline constexpr std::size_t gcmNonceLength = 12;
inline constexpr std::size_t gcmTagLength = 16;

// AES-256-GCM with a 12-byte nonce; the result is the ciphertext followed by the 16-byte tag.
Bytes aesGcmSeal(ByteView key, ByteView nonce, ByteView plaintext, ByteView associatedData);

// Opens ciphertext-and-tag; throws CryptoError on a bad tag, key, nonce or associated data.
SecretBytes aesGcmOpen(ByteView key, ByteView nonce, ByteView sealed, ByteView associatedData);

} // namespace pellmora::crypto
