#pragma once

#include "history/SyncDocument.h"

namespace pellmora {

// A normalised history with everyday field lengths (titles, user names, 20-character
// passwords, addresses, notes). A quarter of `operations` are live logins with three
// versions each, the rest deleted logins with a version and a tombstone, leaving room for
// `edits` more operations: at 20,000 operations it holds 5,000 live heads.
NormalizedHistory makeRealisticHistory(std::size_t operations, std::size_t edits);

} // namespace pellmora
