#pragma once

#include "platform/Keychain.h"
#include "sync/SyncPeer.h"

#include <optional>
#include <string>

// The paired desktop in the keychain: one item per application, holding the peer's stored
// form. Failures are VaultErrors with the user's sentence (the keychain status in decimal),
// except a stored value that is not the stored form, which gives the JSON reader's error.
namespace pellmora::SyncPeerKeychain {

inline const QString account = QStringLiteral("paired-desktop");

// The stored peer, or nothing when none is stored.
std::optional<SyncPeer> load(Keychain& keychain);

// Creates or replaces the item; a failure leaves any earlier item as it was.
void save(Keychain& keychain, const SyncPeer& peer);

// Deletes the item; succeeds also when there is none.
void remove(Keychain& keychain);

// Adds, reads, updates and deletes a throw-away item, never the real pairing, and leaves no
// throw-away item behind. The error names the failing step.
void checkStorageAccess(Keychain& keychain);

// The self-check's one line for standard output.
std::string checkStorageAccessLine(Keychain& keychain);

} // namespace pellmora::SyncPeerKeychain
