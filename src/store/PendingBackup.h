#pragma once

#include "background/Background.h"
#include "vault/BackupSelection.h"

#include <QObject>
#include <QString>
#include <optional>

namespace pellmora {

// The backup waiting for the import screen: a file handed to the application or chosen in
// the import screen, or the one the test harness hands in. It stays until the import screen
// drops it, across locks, so that the screen offers it again after the next unlock.
class PendingBackup final : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    const std::optional<BackupSelection>& selection() const { return selection_; }
    bool waiting() const { return selection_.has_value(); }

    // Reads and decodes up to 40 MiB on the pool; the file is opened once there, so a FIFO
    // or a device is refused without ever blocking the window.
    static Background<BackupSelection> read(const QString& address);
    void set(BackupSelection selection);
    void clear();
    // A personal backup handed in by the test harness, in base64; anything unusable is
    // ignored. Set before anyone listens: no signal.
    void preset(const QString& base64);

signals:
    void changed();

private:
    void publish(std::optional<BackupSelection> selection);

    std::optional<BackupSelection> selection_;
};

} // namespace pellmora
