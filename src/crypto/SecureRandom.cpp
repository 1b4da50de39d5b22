#include "crypto/SecureRandom.h"

#include "crypto/CryptoError.h"

#include <climits>
#include <openssl/rand.h>

namespace pellmora::crypto {

void fillRandom(std::span<std::uint8_t> buffer) {
    std::size_t done = 0;
    while (done < buffer.size()) {
        const std::size_t chunk = std::min<std::size_t>(buffer.size() - done, INT_MAX);
        if (RAND_bytes(buffer.data() + done, static_cast<int>(chunk)) != 1) {
            throw CryptoError("The secure random generator failed.");
        }
        done += chunk;
    }
}

} // namespace pellmora::crypto
