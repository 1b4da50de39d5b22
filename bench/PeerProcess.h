#pragma once

#include <QProcess>
#include <QString>
#include <QTemporaryDir>

namespace pellmora {

// The desktop peer as the separate program it is: `desktop-peer serve` in a child process,
// with its history and passphrase in a folder of its own. Its work and its memory are not
// this process's, as on the desktop a device syncs with.
class PeerProcess {
public:
    PeerProcess();
    ~PeerProcess();
    PeerProcess(const PeerProcess&) = delete;
    PeerProcess& operator=(const PeerProcess&) = delete;

    bool listening() const { return listening_; }
    // The code it printed last: each pairing uses one up and prints the next.
    QString pairingCode();

private:
    QString waitFor(const QString& marker, qsizetype from);

    QTemporaryDir folder_;
    QProcess serve_;
    QString printed_;
    bool listening_ = false;
};

} // namespace pellmora
