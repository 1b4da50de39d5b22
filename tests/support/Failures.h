#pragma once

#include "records/VaultError.h"

#include <functional>
#include <string>

namespace pellmora::testing {

// The text the user would see for whatever `action` throws, or "" when it succeeds.
inline std::string failureOf(const std::function<void()>& action) {
    try {
        action();
    } catch (const std::exception& error) {
        return userDescription(error);
    }
    return "";
}

} // namespace pellmora::testing
