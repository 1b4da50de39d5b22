#pragma once

#include "history/SyncValue.h"

#include <optional>
#include <string>
#include <vector>

namespace pellmora {

// One version or one deletion (a tombstone) of one login.
struct SyncOperation {
    SyncOperation() = default;
    SyncOperation(std::string id, std::string entryID, std::vector<std::string> parents,
                  bool deleted, std::optional<std::string> digest, std::string modifiedAt,
                  std::optional<SyncValue> value);

    // Equal in everything but `value`: an operation that differs here was altered after
    // it was created.
    bool sameMetadata(const SyncOperation& other) const;

    bool operator==(const SyncOperation&) const = default;

    std::string id;
    std::string entryID;
    std::vector<std::string> parents;
    bool deleted = false;
    std::optional<std::string> digest;
    std::string modifiedAt;
    std::optional<SyncValue> value;
};

} // namespace pellmora
