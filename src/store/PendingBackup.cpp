/*
 * Holds the backup waiting for import and announces changes to it. `read` decodes a file on the
 * pool. `set` and `clear` pass through `publish`, which emits `changed` only when the value really
 * differs. `preset` fills the selection silently from base64.
 */
#include "store/PendingBackup.h"

#include "crypto/Base64.h"

namespace pellmora {

Background<BackupSelection> PendingBackup::read(const QString& address) {
    return inBackground(
        [address = address.toStdString()] { return BackupSelection::read(address); });
}

void PendingBackup::set(BackupSelection selection) {
    publish(std::move(selection));
}

void PendingBackup::clear() {
    publish(std::nullopt);
}

void PendingBackup::publish(std::optional<BackupSelection> selection) {
    // An equal selection emits nothing, so listeners are not woken by a no-op.
    if (selection_ == selection) {
        return;
    }
    selection_ = std::move(selection);
    emit changed();
}

void PendingBackup::preset(const QString& base64) {
    const std::optional<Bytes> bytes = crypto::base64Decode(base64.toStdString());
    if (!bytes) {
        return;
    }
    try {
        BackupSelection selection =
            BackupSelection::decoded(std::move(*bytes), "DesktopExport.pellmoravault");
        // A company backup is dropped, and a decode failure is swallowed by the catch; either way
        // the selection stays as it was.
        if (!selection.isCompany()) {
            selection_ = std::move(selection);
        }
    } catch (const std::exception&) {
    }
}

} // namespace pellmora
