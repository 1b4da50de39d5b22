#pragma once

#include "records/PasswordEntry.h"

#include <cstddef>
#include <vector>

namespace pellmora {

// The logins of an import that are not exact duplicates (six texts compared exactly, ids
// ignored) of a login already in the vault or earlier in the incoming list.
struct ImportPlan {
    ImportPlan() = default;
    ImportPlan(const std::vector<PasswordEntry>& existing,
               const std::vector<PasswordEntry>& incoming);

    std::vector<PasswordEntry> additions; // in incoming order, with their incoming ids
    std::size_t skipped = 0;
};

} // namespace pellmora
