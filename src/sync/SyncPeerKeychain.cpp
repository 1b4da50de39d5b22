/*
 * Keeps the paired desktop as one keychain item under a fixed account, with a proof tied to the
 * vault key, and checks keychain access with a throw-away item. load reads the item and treats a
 * missing item as no pairing. Otherwise it passes the bytes to readStored, which verifies the
 * proof through readProven before checking the peer's values. save writes the stored form plus the
 * proof, updating first and adding only when no item exists. Copies of the stored bytes are kept
 * in WipedBytes or wiped explicitly.
 */
#include "sync/SyncPeerKeychain.h"

#include "platform/KeychainNames.h"
#include "records/Json.h"
#include "records/VaultError.h"
#include "sync/PairingProof.h"
#include "text/Sentence.h"

#include <QUuid>
#include <optional>
#include <vector>

namespace pellmora::SyncPeerKeychain {

namespace {

// `pattern` with the keychain's status as %1 (and a second status as %2).
[[noreturn]] void fail(const char* pattern, int status, std::optional<int> second = {}) {
    // The numbers are in decimal, as std::to_string writes them.
    std::vector<std::string> numbers{std::to_string(status)};
    if (second) {
        numbers.push_back(std::to_string(*second));
    }
    throw VaultError(pattern, std::move(numbers));
}

// Wipes a copy of the stored value when it goes out of scope.
struct WipedBytes {
    Bytes bytes;
    // Runs on every exit, including exceptions, so no path leaves the copy unwiped.
    ~WipedBytes() { crypto::wipe(bytes.data(), bytes.size()); }
};

bool isValid(const SyncPeer& peer) {
    return isValidPeer(peer.host, peer.port, peer.peerID, peer.key.size());
}

// The member save adds and readProven reads.
const char* const proofMember = "proof";

// The peer of a stored value, only once its proof holds: a value that is not even the stored
// form cannot hold one either.
SyncPeer readProven(ByteView stored, ByteView vaultKey) {
    SyncPeer peer;
    std::optional<std::string> proof;
    try {
        const boost::json::value value = json::parse(asText(stored), json::wipingStorage());
        peer = readSyncPeer(value);
        proof = json::ObjectReader(value, "saved pairing").optionalString(proofMember);
    } catch (const json::JsonError&) {
        throw Unverified();
    }
    // A missing proof and a wrong proof are treated the same.
    if (!proof || !PairingProof::holds(peer, vaultKey, *proof)) {
        throw Unverified();
    }
    return peer;
}

SyncPeer readStored(ByteView stored, ByteView vaultKey) {
    SyncPeer peer = readProven(stored, vaultKey);
    // Only a proven item reaches this check. A proven peer with an unusable address, identifier or
    // key fails with a different message than Unverified.
    if (!isValid(peer)) {
        throw VaultError(QT_TRANSLATE_NOOP("pellmora::core", "Invalid saved pairing."));
    }
    return peer;
}

Bytes bytesOf(std::string_view text) {
    const ByteView view = asBytes(text);
    return Bytes(view.begin(), view.end());
}

// An item's value as read: the status, and the bytes when it succeeded.
struct StoredValue {
    int status = KeychainStatus::success;
    WipedBytes value;
};

// The status passes through unchanged. The bytes are moved into WipedBytes only when an item came
// back, so they are wiped when the StoredValue is destroyed.
StoredValue read(Keychain& keychain, const QString& service) {
    KeychainResult<KeychainItem> found = keychain.copyMatching(service, account);
    StoredValue read{found.status, {}};
    if (found.value) {
        read.value.bytes = std::move(found.value->data);
    }
    return read;
}

// Deletes the probe item at the end of the check, whatever happened in between.
struct ProbeCleanup {
    // Holds references, so the service must outlive it. The status of the final remove is ignored,
    // and that remove also runs after the explicit one in checkStorageAccess.
    Keychain& keychain;
    const QString& service;
    ~ProbeCleanup() { keychain.remove(service, account); }
};

} // namespace

std::optional<SyncPeer> load(Keychain& keychain, ByteView vaultKey) {
    const StoredValue stored = read(keychain, KeychainNames::pairing());
    // Only itemNotFound means no pairing; any other non-success status is an error, and a found
    // item may still throw Unverified.
    if (stored.status == KeychainStatus::itemNotFound) {
        return std::nullopt;
    }
    if (stored.status != KeychainStatus::success) {
        fail(QT_TRANSLATE_NOOP("pellmora::core",
                               "Paired-device storage is unavailable (keyring %1)."),
             stored.status);
    }
    return readStored(stored.value.bytes, vaultKey);
}

void save(Keychain& keychain, const SyncPeer& peer, ByteView vaultKey) {
    const QString service = KeychainNames::pairing();
    // The members of the stored form first, so the value reads as before; then the proof.
    boost::json::value stored = toJson(peer, json::wipingStorage());
    // Added after toJson, so the stored form's members come first and the proof comes last.
    stored.as_object().emplace(proofMember, PairingProof::of(peer, vaultKey));
    const crypto::SecretBytes text = json::writeSecret(stored);
    WipedBytes value{Bytes(text.begin(), text.end())};
    // Update first. Only itemNotFound leads to add; any other failed status is reported without
    // adding. The item's copy of the bytes is wiped after add.
    int status = keychain.update(service, account, value.bytes);
    if (status == KeychainStatus::itemNotFound) {
        KeychainItem item{service, account, value.bytes, {}};
        status = keychain.add(item);
        crypto::wipe(item.data.data(), item.data.size());
    }
    if (status != KeychainStatus::success) {
        fail(QT_TRANSLATE_NOOP("pellmora::core",
                               "Could not protect this device pairing in keyring (%1)."),
             status);
    }
}

void remove(Keychain& keychain) {
    const int status = keychain.remove(KeychainNames::pairing(), account);
    // Not finding the item counts as success, so removing twice does not fail.
    if (status != KeychainStatus::success && status != KeychainStatus::itemNotFound) {
        fail(
            QT_TRANSLATE_NOOP("pellmora::core", "Could not remove the saved pairing (keyring %1)."),
            status);
    }
}

void checkStorageAccess(Keychain& keychain) {
    // A new UUID gives each run its own service name, separate from the pairing's service.
    const QString service = KeychainNames::probe(QUuid::createUuid());
    const Bytes written = bytesOf("Synthetic protected-storage check");
    const Bytes updated = bytesOf("Synthetic update");

    const int added = keychain.add({service, account, written, {}});
    if (added != KeychainStatus::success) {
        // The self-check's lines are read by scripts: English, not translated.
        fail("Keychain check add failed (%1).", added);
    }
    // Created only after add succeeded, so a failed add triggers no cleanup removal.
    const ProbeCleanup cleanup{keychain, service};

    const StoredValue firstRead = read(keychain, service);
    if (firstRead.status != KeychainStatus::success || firstRead.value.bytes != written) {
        fail("Keychain check read failed (%1).", firstRead.status);
    }

    const int update = keychain.update(service, account, updated);
    const StoredValue secondRead = read(keychain, service);
    if (update != KeychainStatus::success || secondRead.status != KeychainStatus::success ||
        secondRead.value.bytes != updated) {
        fail("Keychain check update failed (%1, %2).", update, secondRead.status);
    }

    const int removed = keychain.remove(service, account);
    const StoredValue search = read(keychain, service);
    // Removal is confirmed by reading again and expecting itemNotFound.
    if (removed != KeychainStatus::success || search.status != KeychainStatus::itemNotFound) {
        fail("Keychain check removal failed (%1).", removed);
    }
}

std::string checkStorageAccessLine(Keychain& keychain) {
    // Any std::exception from the check becomes the failure line instead of propagating.
    try {
        checkStorageAccess(keychain);
        return "KTX protected Keychain add/read/update/delete: PASS";
    } catch (const std::exception& error) {
        return "KTX protected Keychain check: " + userDescription(error);
    }
}

} // namespace pellmora::SyncPeerKeychain
