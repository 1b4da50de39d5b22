#pragma once

#include "PeerState.h"
#include "crypto/Bytes.h"
#include "crypto/Wipe.h"

#include <functional>
#include <string>
#include <string_view>
#include <sys/types.h>

namespace pellmora::peer {

// The paired devices of the desktop peer, in a file of their own next to the history
// ("<history>.devices"): the same envelope as the history, sealed with the same key and
// salt under a label of its own. The running server and the management commands share
// it: every change is a read-modify-write under an exclusive lock on "<history>.devices.lock",
// and a reader picks up a file another process replaced (it compares the file's identity
// with the one it read or wrote last).
class PeerStateFile {
public:
    // The peer's own file, with the key its history was opened with.
    PeerStateFile(std::string historyPath, crypto::SecretBytes key, Bytes salt);

    // For the management commands: the key is derived from the passphrase and the salt of
    // the devices file, or of the history when no device was ever paired. Throws the
    // envelope's errors (a wrong passphrase among them).
    static PeerStateFile open(const std::string& historyPath, std::string_view passphrase);

    static std::string pathFor(const std::string& historyPath);

    // The current state, read again first when another process replaced the file.
    const PeerState& state();

    // Applies `change` to the freshest state and writes it atomically, all under the lock.
    // Throws files::FileError (the file is then unchanged, and so is the state here).
    void update(const std::function<void(PeerState&)>& change);

private:
    struct Identity {
        dev_t device = 0;
        ino_t inode = 0;
        off_t size = -1;
        long long modifiedNanoseconds = 0;
        bool operator==(const Identity&) const = default;
    };

    Identity identityOnDisk() const;
    void reloadIfChanged();
    void write(const PeerState& state);

    std::string path_;
    std::string lockPath_;
    crypto::SecretBytes key_;
    Bytes salt_;
    PeerState state_;
    Identity identity_;
};

} // namespace pellmora::peer
