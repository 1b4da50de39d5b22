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
    copiedSecret_.emplace(platform_.clipboard, text);
    const std::uint64_t copy = copiedSecret_->change();
    platform_.clock.after(clipboardLifetime, this, [this, copy] {
        if (copiedSecret_ && copiedSecret_->change() == copy) { // not replaced by a later copy
            clearClipboard();
        }
    });
}

// Clears only while the clipboard still holds the secret: see CopiedSecret::stillOn.
void VaultStore::clearClipboard() {
    if (copiedSecret_ && copiedSecret_->stillOn(platform_.clipboard)) {
        platform_.clipboard.clear();
    }
    copiedSecret_.reset();
}

} // namespace pellmora
