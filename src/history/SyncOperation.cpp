/*
 * Builds sync operations from their parts and compares two operations on everything but their
 * content.
 */
#include "history/SyncOperation.h"

namespace pellmora {

SyncOperation::SyncOperation(std::string id, std::string entryID, std::vector<std::string> parents,
                             bool deleted, std::optional<std::string> digest,
                             std::string modifiedAt, std::optional<SyncValue> value)
    : id(std::move(id))
    , entryID(std::move(entryID))
    , parents(std::move(parents))
    , deleted(deleted)
    , digest(std::move(digest))
    , modifiedAt(std::move(modifiedAt))
    , value(std::move(value)) {}

// value is left out, so an operation whose content has been dropped still matches its earlier
// form.
bool SyncOperation::sameMetadata(const SyncOperation& other) const {
    return id == other.id && entryID == other.entryID && parents == other.parents &&
           deleted == other.deleted && digest == other.digest && modifiedAt == other.modifiedAt;
}

} // namespace pellmora
