// Committing edits, and the clipboard with its 30-second clearing.
#include "store/StoreSupport.h"

#include <algorithm>

namespace pellmora {

// Every edit goes through the open vault's queue: it runs after the edits asked for before
// it, against their result, merged with whatever another program wrote to the file, and its
// state reaches the screens once it is written, unless a lock came first (the edit is
// written all the same).
QCoro::Task<OpenVault::State>
VaultStore::commitChange(OpenVault::Change change, OpenVault::Turn turn, OpenVault::Landed landed) {
    if (!isOpen()) {
        throw VaultError(QT_TRANSLATE_NOOP("pellmora::core", "Unlock the vault first."));
    }
    SessionGuard guard(this, SessionGuard::Busy::yes);
    const std::shared_ptr<OpenVault> vault = vault_;
    touch();
    QCoro::Task<OpenVault::State> applying =
        OpenVault::apply(vault, std::move(change), keyCopy(), turn, std::move(landed));
    std::optional<OpenVault::State> settled;
    try {
        settled = co_await std::move(applying);
    } catch (const std::exception&) {
        // A failure after the file was written (its lock could not be released) still
        // leaves the vault's new state; otherwise this shows the state as it was.
        if (guard.present() && vault_ == vault) {
            publishLanded(vault->state());
        }
        throw;
    }
    if (guard.present() && vault_ == vault) {
        publishLanded(*settled);
    }
    co_return std::move(*settled);
}

void VaultStore::publishLanded(const OpenVault::State& landed) {
    std::shared_ptr<const std::vector<PasswordEntry>> shown = entries_;
    publish(entries_, landed.entries, &VaultStore::entriesChanged);
    releaseInBackground(std::move(shown)); // once the screens have let go of it
    sync_.setConflicts(static_cast<int>(landed.conflicts));
}

namespace {

// An edit adds at least one operation: at the limit it is refused with the sentence that
// names the full history, not the general one about an invalid history. An edit of `shown`
// logins adds at most one operation per login and one more; when that could pass the limit,
// the history's refusal is named the same way.
template <class Edit>
NormalizedHistory withinLimit(const NormalizedHistory& history, std::size_t shown, Edit edit) {
    const std::size_t before = history.operations().size();
    if (before >= SyncDocument::maximumOperations) {
        throw VaultError(fullHistoryMessage);
    }
    try {
        return edit();
    } catch (const VaultError& error) {
        if (std::string_view(error.what()) == invalidHistoryMessage &&
            before + shown + 1 > SyncDocument::maximumOperations) {
            throw VaultError(fullHistoryMessage);
        }
        throw;
    }
}

QCoro::Task<> whenLanded(QCoro::Task<OpenVault::State> change) {
    co_await std::move(change);
}

} // namespace

// Not a coroutine: a login that breaks a rule is thrown to the editor at once.
QCoro::Task<> VaultStore::save(PasswordEntry entry) {
    entry.validate();
    return whenLanded(
        commitChange([entry = std::move(entry)](const NormalizedHistory& history,
                                                const std::vector<PasswordEntry>& shown) {
            // A vault with a history shows exactly its visible logins, so the one login is
            // saved into it alone; a vault without one takes its history from the whole list.
            if (!history.operations().empty()) {
                return std::optional(
                    withinLimit(history, shown.size(), [&] { return history.savingLogin(entry); }));
            }
            std::vector<PasswordEntry> list = shown;
            const auto same =
                std::find_if(list.begin(), list.end(), [&](const PasswordEntry& existing) {
                    return existing.id == entry.id;
                });
            if (same != list.end()) {
                *same = entry;
            } else {
                list.push_back(entry);
            }
            return std::optional(
                withinLimit(history, list.size(), [&] { return history.reconciling(list); }));
        }));
}

QCoro::Task<> VaultStore::deleteEntry(PasswordEntry entry) {
    QCoro::Task<OpenVault::State> deleting =
        commitChange([id = std::move(entry.id)](const NormalizedHistory& history,
                                                const std::vector<PasswordEntry>& shown) {
            std::vector<PasswordEntry> list = shown;
            std::erase_if(list, [&](const PasswordEntry& existing) { return existing.id == id; });
            return std::optional(
                withinLimit(history, list.size(), [&] { return history.reconciling(list); }));
        });
    co_await std::move(deleting);
}

void VaultStore::copy(const QString& text) {
    touch();
    clipboardGuard_.copy(text);
}

void VaultStore::clearClipboard() {
    clipboardGuard_.clear();
}

} // namespace pellmora
