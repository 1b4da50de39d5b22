#pragma once

#include "crypto/Bytes.h"

#include <string>

// The one source of secure random bytes: keys, salts, nonces, identifiers. Every function
// fails with CryptoError "Secure random generation failed." when the generator does.
namespace pellmora::crypto {

// Fills the buffer from the system's cryptographically secure generator.
void fillRandom(std::span<std::uint8_t> buffer);

// `count` fresh random bytes.
Bytes randomBytes(std::size_t count);

enum class LetterCase { upper, lower };

// A random (version 4) UUID in hyphenated 8-4-4-4-12 form.
std::string randomUUID(LetterCase letters);

} // namespace pellmora::crypto
