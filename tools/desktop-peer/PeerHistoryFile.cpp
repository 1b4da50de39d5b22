#include "PeerHistoryFile.h"

#include "FileOutput.h"
#include "files/AtomicFile.h"
#include "vault/VaultCrypto.h"

#include <filesystem>

namespace pellmora::peer {

PeerHistoryFile::PeerHistoryFile(std::string path, std::string_view passphrase)
    : path_(std::move(path)) {
    // A peer killed during a save leaves its temporary copy of the history behind.
    files::removeLeftovers(path_);
    if (!std::filesystem::exists(path_)) {
        salt_ = VaultCrypto::random(VaultCrypto::saltLength);
        key_ = VaultCrypto::derive(passphrase, salt_);
        save(SyncDocument());
        devices_.emplace(path_, key_, salt_);
        return;
    }
    const std::string text = readTextFile(path_);
    const EncryptedVault envelope = VaultCrypto::decode(asBytes(text));
    salt_ = envelope.salt;
    key_ = VaultCrypto::derive(passphrase, salt_);
    VaultPayload payload = VaultCrypto::openPayload(envelope, key_);
    history_ =
        payload.sync ? std::move(*payload.sync) : SyncDocument().reconciling(payload.entries);
    devices_.emplace(path_, key_, salt_);
}

void PeerHistoryFile::save(SyncDocument history) {
    SyncDocument normalized = history.normalized();
    const EncryptedVault envelope =
        VaultCrypto::seal(normalized.entries(), key_, salt_, normalized);
    writeFileAtomically(path_, VaultCrypto::encode(envelope));
    history_ = std::move(normalized);
}

} // namespace pellmora::peer
