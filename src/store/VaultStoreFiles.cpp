// The vault file beside other writers: watching it while the vault is open and merging what
// another program wrote, and the conflict copies that file-sync tools leave beside it.
#include "background/Background.h"
#include "files/ConflictCopies.h"
#include "platform/VaultFile.h"
#include "store/StoreSupport.h"
#include "vault/VaultCrypto.h"

#include <QFileInfo>

namespace pellmora {

void VaultStore::watchVault() {
    delete watch_;
    watch_ = new FileWatch(location_, this);
    connect(watch_, &FileWatch::changed, this, [this] { mergeChangedFile(); });
    countConflictCopies();
}

// At a lock: the folder is no longer watched and no copy is counted.
void VaultStore::stopWatchingVault() {
    delete watch_;
    publish(conflictCopies_, 0, &VaultStore::conflictCopiesChanged);
}

// Another program may have written the file: its history is merged in (our own saves are
// recognised by their digest and cost one read), after every edit already asked for and
// before any asked for later. Not the user's doing: neither `busy` nor the idle clock moves.
QCoro::Task<> VaultStore::mergeChangedFile() {
    if (!isOpen()) {
        co_return;
    }
    const SessionGuard guard(this);
    const std::shared_ptr<OpenVault> vault = vault_;
    try {
        QCoro::Task<OpenVault::State> merging =
            OpenVault::apply(vault, {}, keyCopy(), OpenVault::Turn::merge);
        const OpenVault::State landed = co_await std::move(merging);
        if (guard.present() && vault_ == vault) {
            publishLanded(landed);
        }
    } catch (const std::exception& error) {
        if (guard.present() && vault_ == vault) {
            publishLanded(vault->state());
            setMessage(store::describe(error));
        }
    }
    if (guard.present() && vault_ == vault) {
        QCoro::Task<> counting = countConflictCopies();
        co_await std::move(counting);
    }
}

// Listed on the pool: the folder may be on a slow or remote disk.
QCoro::Task<> VaultStore::countConflictCopies() {
    const SessionGuard guard(this);
    const std::shared_ptr<OpenVault> vault = vault_;
    Background<qsizetype> listing =
        inBackground([location = location_] { return VaultFile::conflictCopies(location).size(); });
    Outcome<qsizetype> listed = co_await listing;
    if (guard.present() && vault && vault_ == vault) {
        publish(conflictCopies_, listed.value ? static_cast<int>(*listed.value) : 0,
                &VaultStore::conflictCopiesChanged);
    }
}

namespace {

// What merging the copies found, filled on the pool while the vault's lock is held.
struct CopyMerge {
    QStringList merged; // paths
    ConflictCopyMerge report;
};

QString nameOf(const QString& path) {
    return QFileInfo(path).fileName();
}

// The copy's vault opened with the key, or the sentence that says why it stays.
std::optional<VaultCrypto::OpenedVault> openCopy(const QString& copy, ByteView key,
                                                 QStringList& left) {
    try {
        return VaultCrypto::openVault(
            VaultCrypto::decode(VaultFile::read(copy, VaultCrypto::inputLimit)), key);
    } catch (const VaultCrypto::KeyRefused&) {
        left.append(
            VaultStore::tr("“%1” cannot be opened with this vault's key and was left where it is.")
                .arg(nameOf(copy)));
    } catch (const std::exception& error) {
        left.append(VaultStore::tr("“%1” was left where it is: %2")
                        .arg(nameOf(copy), store::describe(error)));
    }
    return std::nullopt;
}

// The history with every copy that opens merged in, one at a time: a copy that fails to
// open or to merge is left out and reported, and the others still count. Nothing when no
// copy adds anything.
std::optional<NormalizedHistory> mergeCopies(const NormalizedHistory& history,
                                             const std::vector<PasswordEntry>& shown,
                                             const QString& location, ByteView key,
                                             CopyMerge& found) {
    static const std::vector<PasswordEntry> none;
    NormalizedHistory result = history;
    const std::vector<PasswordEntry>* stored = &shown; // until it is in the history
    for (const QString& copy : VaultFile::conflictCopies(location)) {
        const std::optional<VaultCrypto::OpenedVault> opened =
            openCopy(copy, key, found.report.left);
        if (!opened) {
            continue;
        }
        try {
            result = OpenVault::mergedWith(
                result, *stored, opened->history ? &*opened->history : nullptr, opened->entries);
        } catch (const std::exception& error) {
            found.report.left.append(VaultStore::tr("“%1” was left where it is: %2")
                                         .arg(nameOf(copy), store::describe(error)));
            continue;
        }
        stored = &none;
        found.merged.append(copy);
        found.report.merged.append(nameOf(copy));
    }
    if (result == history) {
        return std::nullopt;
    }
    return result;
}

} // namespace

QCoro::Task<ConflictCopyMerge> VaultStore::mergeConflictCopies() {
    const SessionGuard guard(this);
    auto found = std::make_shared<CopyMerge>();
    auto key = std::make_shared<const crypto::SecretBytes>(keyCopy());
    QCoro::Task<OpenVault::State> merging = commitChange(
        [location = location_, key, found](const NormalizedHistory& history,
                                           const std::vector<PasswordEntry>& shown) {
            return mergeCopies(history, shown, location, *key, *found);
        },
        OpenVault::Turn::merge,
        // Only once the vault holds their content, and still under its lock.
        [found] {
            for (const QString& copy : std::as_const(found->merged)) {
                try {
                    VaultFile::keepMergedCopy(copy);
                } catch (const std::exception& error) {
                    found->report.left.append(
                        VaultStore::tr("“%1” was merged, but could not be moved to “%2”: %3")
                            .arg(nameOf(copy), QString::fromUtf8(files::keptCopiesFolder),
                                 store::describe(error)));
                }
            }
        });
    co_await std::move(merging);
    if (guard.present()) {
        QCoro::Task<> counting = countConflictCopies();
        co_await std::move(counting);
    }
    co_return std::move(found->report);
}

} // namespace pellmora
