/*
 * Implements the test keychain as a vector of items searched one by one by service and account,
 * with each public call under one mutex. A status set by failWith is answered first by add,
 * copyMatching, update and remove, before any lookup, until failWith(success) clears it. contains
 * ignores that status.
 */
#include "platform/Keychain.h"

#include <algorithm>

namespace pellmora {

// The caller must hold the mutex. The first match is the only one, since add refuses duplicates
// and update never changes names.
std::vector<KeychainItem>::iterator MemoryKeychain::find(const QString& service,
                                                         const QString& account) {
    return std::find_if(items_.begin(), items_.end(), [&](const KeychainItem& item) {
        return item.service == service && item.account == account;
    });
}

int MemoryKeychain::add(const KeychainItem& item) {
    const std::lock_guard lock(mutex_);
    if (failure_ != KeychainStatus::success) {
        return failure_;
    }
    // Duplicates are refused, not replaced: adding one service and account twice answers success,
    // then duplicateItem, and the first data stays.
    if (find(item.service, item.account) != items_.end()) {
        return KeychainStatus::duplicateItem;
    }
    items_.push_back(item);
    return KeychainStatus::success;
}

// The common path of reading, updating and removing: the forced failure first, then the
// item, then `work` on it, all under the lock.
template <class Work>
int MemoryKeychain::withItem(const QString& service, const QString& account, Work work) {
    const std::lock_guard lock(mutex_);
    if (failure_ != KeychainStatus::success) {
        return failure_;
    }
    const auto item = find(service, account);
    if (item == items_.end()) {
        return KeychainStatus::itemNotFound;
    }
    work(item);
    return KeychainStatus::success;
}

KeychainResult<KeychainItem> MemoryKeychain::copyMatching(const QString& service,
                                                          const QString& account) {
    KeychainResult<KeychainItem> read;
    // The item is copied out, so later updates do not change what the caller holds; on failure the
    // value stays empty.
    read.status = withItem(service, account, [&](auto item) { read.value = *item; });
    return read;
}

int MemoryKeychain::update(const QString& service, const QString& account, const Bytes& data) {
    return withItem(service, account, [&](auto item) { item->data = data; });
}

int MemoryKeychain::remove(const QString& service, const QString& account) {
    // Erasing invalidates the iterator, but withItem does not use it afterwards.
    return withItem(service, account, [&](auto item) { items_.erase(item); });
}

void MemoryKeychain::failWith(int status) {
    const std::lock_guard lock(mutex_);
    failure_ = status;
}

// Ignores the forced failure, so tests can check contents while failWith is in effect.
bool MemoryKeychain::contains(const QString& service, const QString& account) const {
    const std::lock_guard lock(mutex_);
    return std::any_of(items_.begin(), items_.end(), [&](const KeychainItem& item) {
        return item.service == service && item.account == account;
    });
}

} // namespace pellmora
