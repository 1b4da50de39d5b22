#pragma once

#include "crypto/Bytes.h"

#include <string>

namespace pellmora {

// Bytes from the system's secure generator; VaultError "Secure random generation failed."
Bytes secureRandomBytes(std::size_t count);

enum class LetterCase { upper, lower };

// A random (version 4) UUID in hyphenated 8-4-4-4-12 form.
std::string randomUUID(LetterCase letters);

} // namespace pellmora
