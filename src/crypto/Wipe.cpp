#include "crypto/Wipe.h"

#include <openssl/crypto.h>

namespace pellmora::crypto {

void wipe(void* data, std::size_t size) {
    if (data != nullptr && size > 0) {
        OPENSSL_cleanse(data, size);
    }
}

void wipe(std::string& text) {
    // The whole capacity, so short-string storage and spare room are covered too.
    wipe(text.data(), text.capacity());
    text.clear();
}

} // namespace pellmora::crypto
