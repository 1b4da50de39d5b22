#pragma once

// Helpers shared by the history's own units; not for use outside src/history.
#include "history/NormalizedHistory.h"

#include <optional>
#include <span>

namespace pellmora::history {

// Visible identifiers of live heads given in document order: the login's entryID when it
// has one live head, the operation's own id when it has several. The views point into the
// heads.
std::vector<std::string_view> visibleIDsOf(std::span<const SyncOperation* const> liveHeads);
std::vector<VisibleOperation> visibleOperationsOf(std::span<const SyncOperation* const> liveHeads);
std::vector<const SyncOperation*> liveHeadsOf(const OperationList& operations);

// Where the operation with `id` stands in operations kept in ascending id order (as a
// normalised history keeps them), found by halving instead of hashing every id.
std::optional<std::size_t> positionOf(const OperationList& operations, std::string_view id);

// The compact JSON size of a document of `count` operations taking `operationBytes`.
std::size_t documentJsonSize(std::string_view format, std::int64_t version, std::size_t count,
                             std::size_t operationBytes);

} // namespace pellmora::history

namespace pellmora {

// The only ways to a NormalizedHistory besides the empty one.
struct HistoryConstruction {
    // Validates a document the caller hands over (so a fresh one is not copied) and gives
    // its canonical form. `grownFrom`, when given, is a history the document was made from
    // (a side of a merge), whose operation texts the result may take.
    static NormalizedHistory normalize(SyncDocument document,
                                       const NormalizedHistory* grownFrom = nullptr);
    // `base` with new operations whose parents all lie in `base`: checks only what the new
    // operations can break, with the same messages in the same order as normalising the
    // whole extended document, and gives the same result.
    static NormalizedHistory extend(const NormalizedHistory& base,
                                    std::vector<SyncOperation> added);

private:
    struct OneVersion;
    static std::shared_ptr<const std::vector<VisibleOperation>>
    visibleAfter(const NormalizedHistory& base, const OneVersion& version,
                 const NormalizedHistory& extended);
};

} // namespace pellmora
