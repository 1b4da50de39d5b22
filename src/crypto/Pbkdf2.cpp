#include "crypto/Pbkdf2.h"

#include "crypto/CryptoError.h"

#include <climits>
#include <openssl/evp.h>

namespace pellmora::crypto {

void pbkdf2HmacSha256(std::string_view password, ByteView salt, std::uint32_t rounds,
                      std::span<std::uint8_t> output) {
    if (rounds == 0 || rounds > INT_MAX || password.size() > INT_MAX || salt.size() > INT_MAX ||
        output.size() > INT_MAX) {
        throw CryptoError("PBKDF2 parameters are out of range.");
    }
    if (PKCS5_PBKDF2_HMAC(password.data(), static_cast<int>(password.size()), salt.data(),
                          static_cast<int>(salt.size()), static_cast<int>(rounds), EVP_sha256(),
                          static_cast<int>(output.size()), output.data()) != 1) {
        throw CryptoError("PBKDF2 failed.");
    }
}

} // namespace pellmora::crypto
