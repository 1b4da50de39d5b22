/*
 * Pairs a new SecretServiceKeychain with a new FprintdAuthenticator, each owned through its own
 * unique_ptr.
 */
#include "app/SystemPlatform.h"

#include "platform/FprintdAuthenticator.h"
#include "platform/SecretServiceKeychain.h"

namespace pellmora {

SystemPlatform SystemPlatform::make() {
    return {std::make_unique<SecretServiceKeychain>(), std::make_unique<FprintdAuthenticator>()};
}

} // namespace pellmora
