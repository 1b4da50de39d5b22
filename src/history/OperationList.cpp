/*
 * Builds shared operation lists and compares them by the operations they point to, not by their
 * pointers.
 */
#include "history/OperationList.h"

#include <algorithm>

namespace pellmora {

OperationList::OperationList(std::vector<SyncOperation>&& operations) {
    operations_.reserve(operations.size());
    for (SyncOperation& operation : operations) {
        // Each operation is moved out, leaving the caller's vector holding moved-from operations.
        operations_.push_back(std::make_shared<const SyncOperation>(std::move(operation)));
    }
}

bool OperationList::operator==(const OperationList& other) const {
    return std::equal(begin(), end(), other.begin(), other.end());
}

bool operator==(const OperationList& list, const std::vector<SyncOperation>& other) {
    return std::equal(list.begin(), list.end(), other.begin(), other.end());
}

} // namespace pellmora
