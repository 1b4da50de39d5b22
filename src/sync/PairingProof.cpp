#include "sync/PairingProof.h"

#include "BuildSettings.h"
#include "crypto/Base64.h"
#include "crypto/Hkdf.h"
#include "crypto/Hmac.h"
#include "records/Json.h"
#include "records/VaultError.h"
#include "text/Sentence.h"

namespace pellmora::PairingProof {

namespace {

constexpr std::size_t vaultKeyLength = 32;

// The proof key: never the vault key itself, and wiped when dropped.
crypto::SecretBytes proofKey(ByteView vaultKey) {
    if (vaultKey.size() != vaultKeyLength) {
        throw VaultError(QT_TRANSLATE_NOOP("pellmora::core", "Invalid vault key."));
    }
    return crypto::hkdfSha256(vaultKey, {}, asBytes(label()), 32);
}

// What the proof covers. It holds the desktop's key in base64, so it is wiped too.
crypto::SecretBytes canonicalForm(const SyncPeer& peer) {
    return json::writeSecret(toJson(peer, json::wipingStorage()));
}

} // namespace

std::string label() {
    return std::string(build::identifierPrefix) + "paired-desktop-proof.v1";
}

std::string of(const SyncPeer& peer, ByteView vaultKey) {
    return crypto::base64Encode(crypto::hmacSha256(proofKey(vaultKey), canonicalForm(peer)));
}

bool holds(const SyncPeer& peer, ByteView vaultKey, std::string_view proof) {
    const crypto::SecretBytes key = proofKey(vaultKey);
    const std::optional<Bytes> tag = crypto::base64Decode(proof);
    return tag && crypto::verifyHmacSha256(key, canonicalForm(peer), *tag);
}

} // namespace pellmora::PairingProof
