#pragma once

#include <stdexcept>

namespace pellmora {

// A failure of a platform facility (file system, biometric prompt, ...) carrying the
// platform's own description, which the user sees as it stands.
class PlatformError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

} // namespace pellmora
