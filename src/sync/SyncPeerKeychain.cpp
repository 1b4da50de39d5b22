#include "sync/SyncPeerKeychain.h"

#include "platform/KeychainNames.h"
#include "records/Json.h"
#include "records/VaultError.h"
#include "sync/PairingProof.h"

#include <QUuid>

namespace pellmora::SyncPeerKeychain {

namespace {

[[noreturn]] void fail(const std::string& before, int status, const std::string& after = ").") {
    throw VaultError(before + std::to_string(status) + after);
}

// Wipes a copy of the stored value when it goes out of scope.
struct WipedBytes {
    Bytes bytes;
    ~WipedBytes() { crypto::wipe(bytes.data(), bytes.size()); }
};

bool isValid(const SyncPeer& peer) {
    return isValidPeer(peer.host, peer.port, peer.peerID, peer.key.size());
}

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
    if (!proof || !PairingProof::holds(peer, vaultKey, *proof)) {
        throw Unverified();
    }
    return peer;
}

SyncPeer readStored(ByteView stored, ByteView vaultKey) {
    SyncPeer peer = readProven(stored, vaultKey);
    if (!isValid(peer)) {
        throw VaultError("Invalid saved pairing.");
    }
    return peer;
}

Bytes bytesOf(std::string_view text) {
    const ByteView view = asBytes(text);
    return Bytes(view.begin(), view.end());
}

// Reads an item's value: the status, and the bytes when it succeeded.
int read(Keychain& keychain, const QString& service, WipedBytes& value) {
    KeychainItem item;
    const int status = keychain.copyMatching(service, account, item);
    value.bytes = std::move(item.data);
    return status;
}

// Deletes the probe item at the end of the check, whatever happened in between.
struct ProbeCleanup {
    Keychain& keychain;
    const QString& service;
    ~ProbeCleanup() { keychain.remove(service, account); }
};

} // namespace

std::optional<SyncPeer> load(Keychain& keychain, ByteView vaultKey) {
    WipedBytes stored;
    const int status = read(keychain, KeychainNames::pairing(), stored);
    if (status == KeychainStatus::itemNotFound) {
        return std::nullopt;
    }
    if (status != KeychainStatus::success) {
        fail("Paired-device storage is unavailable (keyring ", status);
    }
    return readStored(stored.bytes, vaultKey);
}

void save(Keychain& keychain, const SyncPeer& peer, ByteView vaultKey) {
    const QString service = KeychainNames::pairing();
    // The members of the stored form first, so the value reads as before; then the proof.
    boost::json::value stored = toJson(peer, json::wipingStorage());
    stored.as_object().emplace(proofMember, PairingProof::of(peer, vaultKey));
    const crypto::SecretBytes text = json::writeSecret(stored);
    WipedBytes value{Bytes(text.begin(), text.end())};
    int status = keychain.update(service, account, value.bytes);
    if (status == KeychainStatus::itemNotFound) {
        KeychainItem item{service, account, value.bytes, {}};
        status = keychain.add(item);
        crypto::wipe(item.data.data(), item.data.size());
    }
    if (status != KeychainStatus::success) {
        fail("Could not protect this device pairing in keyring (", status);
    }
}

void remove(Keychain& keychain) {
    const int status = keychain.remove(KeychainNames::pairing(), account);
    if (status != KeychainStatus::success && status != KeychainStatus::itemNotFound) {
        fail("Could not remove the saved pairing (keyring ", status);
    }
}

void checkStorageAccess(Keychain& keychain) {
    const QString service = KeychainNames::probe(QUuid::createUuid());
    const Bytes written = bytesOf("Synthetic protected-storage check");
    const Bytes updated = bytesOf("Synthetic update");

    const int added = keychain.add({service, account, written, {}});
    if (added != KeychainStatus::success) {
        fail("Keychain check add failed (", added);
    }
    const ProbeCleanup cleanup{keychain, service};

    WipedBytes value;
    const int firstRead = read(keychain, service, value);
    if (firstRead != KeychainStatus::success || value.bytes != written) {
        fail("Keychain check read failed (", firstRead);
    }

    const int update = keychain.update(service, account, updated);
    const int secondRead = read(keychain, service, value);
    if (update != KeychainStatus::success || secondRead != KeychainStatus::success ||
        value.bytes != updated) {
        fail("Keychain check update failed (", update, ", " + std::to_string(secondRead) + ").");
    }

    const int removed = keychain.remove(service, account);
    const int search = read(keychain, service, value);
    if (removed != KeychainStatus::success || search != KeychainStatus::itemNotFound) {
        fail("Keychain check removal failed (", removed);
    }
}

std::string checkStorageAccessLine(Keychain& keychain) {
    try {
        checkStorageAccess(keychain);
        return "KTX protected Keychain add/read/update/delete: PASS";
    } catch (const std::exception& error) {
        return "KTX protected Keychain check: " + userDescription(error);
    }
}

} // namespace pellmora::SyncPeerKeychain
