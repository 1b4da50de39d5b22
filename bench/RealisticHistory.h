#pragma once

#include "history/SyncDocument.h"

namespace pellmora {

// A normalised history with everyday field lengths (titles, user names, 20-character
// passwords, addresses, notes), leaving room for `edits` more operations. By default a
// quarter of `operations` are live logins with three versions each and the rest deleted
// logins with a version and a tombstone: at 20,000 operations it holds 5,000 live heads.
// With `logins` given, that many live logins share the operations (up to three versions
// each) and the rest go to deleted logins, so 2,000 logins in 5,000 operations have two
// versions each and 500 deleted logins beside them.
NormalizedHistory makeRealisticHistory(std::size_t operations, std::size_t edits);
NormalizedHistory makeRealisticHistory(std::size_t operations, std::size_t edits,
                                       std::size_t logins);

} // namespace pellmora
