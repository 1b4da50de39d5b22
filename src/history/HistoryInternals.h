#pragma once

// Helpers shared by the history's own units; not for use outside src/history.
#include "history/SyncDocument.h"

#include <span>

namespace pellmora::history {

// Visible identifiers of live heads given in document order: the login's entryID when it
// has one live head, the operation's own id when it has several.
std::vector<VisibleOperation> visibleOperationsOf(std::span<const SyncOperation* const> liveHeads);

// normalized() on a document the caller hands over, so a fresh document is not copied.
SyncDocument normalize(SyncDocument document);

} // namespace pellmora::history
