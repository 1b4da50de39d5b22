#pragma once

#include "text/Sentence.h"

#include <stdexcept>

namespace pellmora::crypto {

// A failure inside the cryptographic library. Callers above this layer turn it into the
// sentence the user sees; the text here names only what failed, never any input.
class CryptoError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

} // namespace pellmora::crypto
