#pragma once

#include "crypto/Bytes.h"
#include "sync/SyncPeer.h"

#include <string>
#include <string_view>

// Proof that this vault wrote a saved pairing. Every program of the same user can write the
// keychain, so a pairing is trusted only with an HMAC-SHA256 over its canonical stored form
// (the compact JSON of toJson: host, port, peerID, key, name), keyed with a key derived
// from the vault key by HKDF-SHA256 under a label of its own. Nobody without the vault key
// can make one, and a pairing saved by another vault does not verify here.
namespace pellmora::PairingProof {

// The HKDF label: "<identifier prefix>paired-desktop-proof.v1".
std::string label();

// The proof of `peer` under `vaultKey`, in base64. VaultError for a key that is not 32 bytes.
std::string of(const SyncPeer& peer, ByteView vaultKey);

// True when `proof` (base64) is the proof of `peer` under `vaultKey`; compared in constant
// time. Anything that is not base64 of the right length is no proof.
bool holds(const SyncPeer& peer, ByteView vaultKey, std::string_view proof);

} // namespace pellmora::PairingProof
