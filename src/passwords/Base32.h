#pragma once

#include "crypto/Bytes.h"
#include "crypto/Wipe.h"

#include <optional>
#include <string>
#include <string_view>

// Base32 (RFC 4648, alphabet A–Z and 2–7), the form of one-time code secrets.
namespace pellmora::passwords {

// Upper case, without padding: the form authenticator apps and otpauth addresses use.
std::string base32Encode(ByteView bytes);

// Reads a secret as people and sites write it: either case, spaces anywhere (secrets are
// often shown in groups of four), and either no padding or complete "=" padding at the end.
// Gives nothing for an empty secret, another character, or a length no encoding has; bits
// left over after the last whole byte are dropped, as authenticator apps do.
std::optional<crypto::SecretBytes> base32Decode(std::string_view text);

} // namespace pellmora::passwords
