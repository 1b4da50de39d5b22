#pragma once

#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QTemporaryDir>
#include <memory>

namespace pellmora {

// The desktop peer as the separate program it is: `desktop-peer serve` in a child process,
// with its history, its passphrase file and a runtime folder of its own. Its work and its
// memory are not this process's, as on the desktop a device syncs with. A device pairs as a
// person pairs it: `desktop-peer pair` shows a code, the device uses it, the person says yes.
class PeerProcess {
public:
    PeerProcess();
    ~PeerProcess();
    PeerProcess(const PeerProcess&) = delete;
    PeerProcess& operator=(const PeerProcess&) = delete;

    bool listening() const { return listening_; }
    // Starts `desktop-peer pair` and gives the code it shows (empty when it showed none).
    QString startPairing();
    // Answers yes once the running `pair` asks about the device using the code, running this
    // process's events meanwhile so the device's request goes on; whether `pair` then ended
    // well.
    bool approvePairing();

private:
    QString history() const { return folder_.filePath("history.json"); }

    QTemporaryDir folder_;
    QProcessEnvironment environment_;
    QProcess serve_;
    std::unique_ptr<QProcess> pair_;
    bool listening_ = false;
};

} // namespace pellmora
