#include "imports/ImportLimit.h"

#include "history/SyncDocument.h"
#include "vault/VaultCrypto.h"
#include "vault/VaultError.h"

namespace pellmora::imports {

ImportPlan planWithinLimit(const std::vector<PasswordEntry>& existing,
                           const std::vector<PasswordEntry>& incoming) {
    ImportPlan plan(existing, incoming);
    if (existing.size() + plan.additions.size() > VaultCrypto::entryLimit) {
        throw VaultError(tooManyPasswordsMessage);
    }
    return plan;
}

} // namespace pellmora::imports
