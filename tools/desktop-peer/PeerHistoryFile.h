#pragma once

#include "PeerStateFile.h"
#include "crypto/Bytes.h"
#include "crypto/Wipe.h"
#include "history/SyncDocument.h"

#include <optional>
#include <string>

namespace pellmora::peer {

// The desktop peer's own history, kept in the same encrypted envelope as a vault, under
// the peer's own passphrase, with its paired devices in a file beside it under the same
// key. The key is derived once, when the file is opened.
class PeerHistoryFile {
public:
    // Opens the file, or prepares a new one when none exists. Throws the envelope's errors.
    PeerHistoryFile(std::string path, std::string_view passphrase);

    const NormalizedHistory& history() const { return history_; }
    // Replaces the history and rewrites the file atomically.
    void save(NormalizedHistory history);

    PeerStateFile& devices() { return *devices_; }

private:
    std::string path_;
    Bytes salt_;
    crypto::SecretBytes key_;
    NormalizedHistory history_;
    std::optional<PeerStateFile> devices_;
};

} // namespace pellmora::peer
