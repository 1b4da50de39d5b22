/*
 * Builds an import plan and refuses it when the vault would pass VaultCrypto::entryLimit. Only the
 * plan's additions are counted, so skipped duplicates never push an import over the limit.
 */
#include "imports/ImportLimit.h"

#include "history/SyncDocument.h"
#include "records/VaultError.h"
#include "vault/VaultCrypto.h"

namespace pellmora::imports {

ImportPlan planWithinLimit(const std::vector<PasswordEntry>& existing,
                           const std::vector<PasswordEntry>& incoming) {
    ImportPlan plan(existing, incoming);
    if (!withinLimit(existing, plan)) {
        throw VaultError(tooManyPasswordsMessage);
    }
    return plan;
}

bool withinLimit(const std::vector<PasswordEntry>& existing, const ImportPlan& plan) {
    return existing.size() + plan.additions.size() <= VaultCrypto::entryLimit;
}

} // namespace pellmora::imports
