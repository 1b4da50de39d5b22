// Committing edits, and the clipboard with its 30-second clearing.
#include "store/StoreSupport.h"
#include "vault/VaultCrypto.h"

#include <algorithm>

namespace pellmora {

void VaultStore::save(const PasswordEntry& entry) {
    std::vector<PasswordEntry> list = entries_;
    const auto same = std::find_if(list.begin(), list.end(), [&](const PasswordEntry& existing) {
        return existing.id == entry.id;
    });
    if (same != list.end()) {
        *same = entry;
    } else {
        list.push_back(entry);
    }
    commit(list);
}

void VaultStore::deleteEntry(const PasswordEntry& entry) {
    std::vector<PasswordEntry> list = entries_;
    std::erase_if(list, [&](const PasswordEntry& existing) { return existing.id == entry.id; });
    commit(list);
}

void VaultStore::commit(const std::vector<PasswordEntry>& list) {
    if (!isOpen()) {
        throw VaultError("Unlock the vault first.");
    }
    const SyncDocument empty;
    storeHistory((syncDocument_ ? *syncDocument_ : empty).reconciling(list));
    touch();
    refreshAutoFill();
}

void VaultStore::copy(const QString& text) {
    touch();
    platform_.clipboard.setSecretText(text);
    const std::uint64_t written = platform_.clipboard.changeCount();
    clipboardChange_ = written;
    platform_.clock.after(clipboardLifetime, this, [this, written] {
        if (clipboardChange_ == written) {
            clearClipboard();
        }
    });
}

// Only the change count is compared, never the content: an equal count means nobody has
// put anything on the clipboard since our copy.
void VaultStore::clearClipboard() {
    if (clipboardChange_ && platform_.clipboard.changeCount() == *clipboardChange_) {
        platform_.clipboard.clear();
    }
    clipboardChange_.reset();
}

} // namespace pellmora
