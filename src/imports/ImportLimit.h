#pragma once

#include "records/PasswordEntry.h"
#include "vault/ImportPlan.h"

#include <vector>

namespace pellmora::imports {

// The plan of importing `incoming` into a vault holding `existing`: a login equal in all six
// texts to one already there (or earlier in `incoming`) is skipped, nothing is replaced.
// Refuses the whole import with the vault's limit message when the vault would then hold
// more than 5,000 logins.
ImportPlan planWithinLimit(const std::vector<PasswordEntry>& existing,
                           const std::vector<PasswordEntry>& incoming);

// Whether the vault stays within its 5,000 logins once `plan` is carried out.
bool withinLimit(const std::vector<PasswordEntry>& existing, const ImportPlan& plan);

} // namespace pellmora::imports
