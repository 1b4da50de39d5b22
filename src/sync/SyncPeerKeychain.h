#pragma once

#include "platform/Keychain.h"
#include "records/VaultError.h"
#include "sync/SyncPeer.h"
#include "text/Sentence.h"

#include <optional>
#include <string>

// The paired desktop in the keychain: one item per application, holding the peer's stored
// form with one more member, "proof" (PairingProof: base64 HMAC-SHA256 under a key derived
// from the vault key). Failures are VaultErrors with the user's sentence (the keychain
// status in decimal).
namespace pellmora::SyncPeerKeychain {

inline const QString account = QStringLiteral("paired-desktop");

// A stored item that this vault cannot have written: no proof or a wrong one (another
// program wrote it, another vault, or a version before pairings carried a proof), or a
// value that is not a stored pairing at all. Nothing of it may be shown or used: it counts
// as no pairing, and the message tells the user why.
class Unverified : public VaultError {
public:
    Unverified()
        : VaultError(QT_TRANSLATE_NOOP("pellmora::core",
                                       "The saved pairing could not be verified and was ignored. "
                                       "Pair the desktop again.")) {}
};

// The stored peer, or nothing when none is stored. The proof is checked before anything
// else of the item is read: Unverified when it does not hold for `vaultKey`.
std::optional<SyncPeer> load(Keychain& keychain, ByteView vaultKey);

// Creates or replaces the item, with the proof under `vaultKey`; a failure leaves any
// earlier item as it was.
void save(Keychain& keychain, const SyncPeer& peer, ByteView vaultKey);

// Deletes the item; succeeds also when there is none.
void remove(Keychain& keychain);

// Adds, reads, updates and deletes a throw-away item, never the real pairing, and leaves no
// throw-away item behind. The error names the failing step.
void checkStorageAccess(Keychain& keychain);

// The self-check's one line for standard output.
std::string checkStorageAccessLine(Keychain& keychain);

} // namespace pellmora::SyncPeerKeychain
