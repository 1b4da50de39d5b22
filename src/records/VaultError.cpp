/*
 * Returns any exception's what() text, which for a VaultError is its English message.
 */
#include "records/VaultError.h"

namespace pellmora {

std::string userDescription(const std::exception& error) {
    return error.what();
}

} // namespace pellmora
