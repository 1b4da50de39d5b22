#include "platform/Keychain.h"

#include <algorithm>

namespace pellmora {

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
    if (find(item.service, item.account) != items_.end()) {
        return KeychainStatus::duplicateItem;
    }
    items_.push_back(item);
    return KeychainStatus::success;
}

int MemoryKeychain::copyMatching(const QString& service, const QString& account,
                                 KeychainItem& found) {
    const std::lock_guard lock(mutex_);
    if (failure_ != KeychainStatus::success) {
        return failure_;
    }
    const auto item = find(service, account);
    if (item == items_.end()) {
        return KeychainStatus::itemNotFound;
    }
    found = *item;
    return KeychainStatus::success;
}

int MemoryKeychain::update(const QString& service, const QString& account, const Bytes& data) {
    const std::lock_guard lock(mutex_);
    if (failure_ != KeychainStatus::success) {
        return failure_;
    }
    const auto item = find(service, account);
    if (item == items_.end()) {
        return KeychainStatus::itemNotFound;
    }
    item->data = data;
    return KeychainStatus::success;
}

int MemoryKeychain::remove(const QString& service, const QString& account) {
    const std::lock_guard lock(mutex_);
    if (failure_ != KeychainStatus::success) {
        return failure_;
    }
    const auto item = find(service, account);
    if (item == items_.end()) {
        return KeychainStatus::itemNotFound;
    }
    items_.erase(item);
    return KeychainStatus::success;
}

void MemoryKeychain::failWith(int status) {
    const std::lock_guard lock(mutex_);
    failure_ = status;
}

bool MemoryKeychain::contains(const QString& service, const QString& account) const {
    const std::lock_guard lock(mutex_);
    return std::any_of(items_.begin(), items_.end(), [&](const KeychainItem& item) {
        return item.service == service && item.account == account;
    });
}

} // namespace pellmora
