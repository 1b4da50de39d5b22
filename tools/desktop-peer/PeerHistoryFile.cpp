/*
 * Opens or creates the peer's encrypted history. A new file gets a random salt and a key derived
 * from the passphrase, and an empty history is written at once. An existing file is decoded, its
 * salt reused and its contents opened with the derived key. The same key and salt then open the
 * devices file beside it.
 */
#include "PeerHistoryFile.h"

#include "FileOutput.h"
#include "crypto/SecureRandom.h"
#include "files/AtomicFile.h"
#include "vault/VaultCrypto.h"

#include <filesystem>

namespace pellmora::peer {

PeerHistoryFile::PeerHistoryFile(std::string path, std::string_view passphrase)
    : path_(std::move(path)) {
    // A peer killed during a save leaves its temporary copy of the history behind.
    files::removeLeftovers(path_);
    if (!std::filesystem::exists(path_)) {
        salt_ = crypto::randomBytes(VaultCrypto::saltLength);
        key_ = VaultCrypto::derive(passphrase, salt_);
        save(NormalizedHistory());
        devices_.emplace(path_, key_, salt_);
        return;
    }
    const std::string text = readTextFile(path_);
    const EncryptedVault envelope = VaultCrypto::decode(asBytes(text));
    salt_ = envelope.salt;
    key_ = VaultCrypto::derive(passphrase, salt_);
    VaultCrypto::OpenedVault opened = VaultCrypto::openVault(envelope, key_);
    // An envelope that carries no history gives one reconciled from its bare entries.
    history_ = opened.history ? std::move(*opened.history)
                              : NormalizedHistory().reconciling(opened.entries);
    devices_.emplace(path_, key_, salt_);
}

void PeerHistoryFile::save(NormalizedHistory history) {
    const VaultCrypto::SealedHistory sealed = VaultCrypto::sealHistory(history, key_, salt_);
    writeFileAtomically(path_, VaultCrypto::encode(sealed.envelope));
    history_ = std::move(history);
}

} // namespace pellmora::peer
