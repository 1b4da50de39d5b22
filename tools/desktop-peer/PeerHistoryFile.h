#pragma once

#include "crypto/Bytes.h"
#include "crypto/Wipe.h"
#include "history/SyncDocument.h"

#include <string>

namespace pellmora::peer {

// The desktop peer's own history, kept in the same encrypted envelope as a vault, under
// the peer's own passphrase. The key is derived once, when the file is opened.
class PeerHistoryFile {
public:
    // Opens the file, or prepares a new one when none exists. Throws the envelope's errors.
    PeerHistoryFile(std::string path, std::string_view passphrase);

    const SyncDocument& history() const { return history_; }
    // Replaces the history and rewrites the file atomically.
    void save(SyncDocument history);

private:
    std::string path_;
    Bytes salt_;
    crypto::SecretBytes key_;
    SyncDocument history_;
};

} // namespace pellmora::peer
