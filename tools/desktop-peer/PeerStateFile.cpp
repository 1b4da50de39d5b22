/*
 * Keeps the paired devices in an AES-GCM sealed file beside the history, under the history's salt
 * and key. The file is reloaded whenever its identity on disk changes, so processes sharing it see
 * each other's writes. Changes go through update, which takes an exclusive flock on a separate
 * lock file, reloads, applies the change to a copy, writes it atomically and records the new
 * identity. The salt stored in the envelope ties the file to its history.
 */
#include "PeerStateFile.h"

#include "BuildSettings.h"
#include "FileOutput.h"
#include "crypto/AesGcm.h"
#include "crypto/SecureRandom.h"
#include "files/AtomicFile.h"
#include "records/Json.h"
#include "records/VaultError.h"
#include "vault/VaultCrypto.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace pellmora::peer {

namespace {

ByteView label() {
    // The build's label is passed as additional data to both seal and open, so a ciphertext sealed
    // under another label fails to open.
    const std::string_view text = build::desktopPeerStateLabel;
    return ByteView(reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
}

// An exclusive lock on the lock file for the life of the object.
class ExclusiveLock {
public:
    explicit ExclusiveLock(const std::string& path) {
        // O_NOFOLLOW refuses a symbolic link at the lock path; mode 0600 applies only when the
        // file is created.
        descriptor_ = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
        if (descriptor_ < 0) {
            files::fail("Could not lock", path, errno);
        }
        // flock is retried when a signal interrupts the wait; any other error is saved before
        // close can change errno.
        while (::flock(descriptor_, LOCK_EX) != 0) {
            if (errno != EINTR) {
                const int code = errno;
                ::close(descriptor_);
                files::fail("Could not lock", path, code);
            }
        }
    }
    ~ExclusiveLock() { ::close(descriptor_); } // closing releases the lock
    ExclusiveLock(const ExclusiveLock&) = delete;
    ExclusiveLock& operator=(const ExclusiveLock&) = delete;

private:
    int descriptor_ = -1;
};

EncryptedVault readEnvelope(const std::string& path) {
    const std::string text = readTextFile(path);
    return VaultCrypto::decode(asBytes(text));
}

} // namespace

PeerStateFile::PeerStateFile(std::string historyPath, crypto::SecretBytes key, Bytes salt)
    : path_(pathFor(historyPath))
    , lockPath_(path_ + ".lock")
    , key_(std::move(key))
    , salt_(std::move(salt)) {
    // A peer killed during a save leaves its temporary copy behind.
    files::removeLeftovers(path_);
    reloadIfChanged();
}

PeerStateFile PeerStateFile::open(const std::string& historyPath, std::string_view passphrase) {
    const std::string path = pathFor(historyPath);
    // Before the first pairing there is no devices file, so the salt comes from the history and
    // opening its payload checks the passphrase; afterwards the devices file's own envelope gives
    // the salt, and reloadIfChanged's opening checks it.
    const bool paired = files::itemExists(path);
    const EncryptedVault envelope = readEnvelope(paired ? path : historyPath);
    crypto::SecretBytes key = VaultCrypto::derive(passphrase, envelope.salt);
    if (!paired) {
        VaultCrypto::openPayload(envelope, key); // checks the passphrase
    }
    return PeerStateFile(historyPath, std::move(key), envelope.salt);
}

std::string PeerStateFile::pathFor(const std::string& historyPath) {
    return historyPath + ".devices";
}

const PeerState& PeerStateFile::state() {
    reloadIfChanged();
    return state_;
}

void PeerStateFile::update(const std::function<void(PeerState&)>& change) {
    // The lock spans reload, change and write, so two processes cannot each write over the other's
    // change.
    const ExclusiveLock lock(lockPath_);
    reloadIfChanged();
    // The change works on a copy, so a throw from it or from write leaves state_ as it was.
    PeerState changed = state_;
    change(changed);
    write(changed);
    state_ = std::move(changed);
    identity_ = identityOnDisk();
}

PeerStateFile::Identity PeerStateFile::identityOnDisk() const {
    struct stat status {};
    if (::stat(path_.c_str(), &status) != 0) {
        if (errno != ENOENT) {
            files::fail("Could not read", path_, errno);
        }
        return Identity{};
    }
    // mtime in nanoseconds, e.g. 3 s and 5 ns gives 3000000005; together with size and inode it
    // tells a rewritten file from an unchanged one.
    return Identity{status.st_dev, status.st_ino, status.st_size,
                    status.st_mtim.tv_sec * 1'000'000'000LL + status.st_mtim.tv_nsec};
}

void PeerStateFile::reloadIfChanged() {
    const Identity onDisk = identityOnDisk();
    if (onDisk == identity_) {
        return;
    }
    if (onDisk.size < 0) { // removed: no devices
        state_ = PeerState();
        identity_ = onDisk;
        return;
    }
    const EncryptedVault envelope = readEnvelope(path_);
    if (envelope.salt != salt_) {
        throw VaultError("The paired devices belong to another history.");
    }
    crypto::SecretBytes text;
    try {
        // Any failure to open, whether a wrong key or a changed byte, becomes one VaultError about
        // the passphrase.
        text = crypto::aesGcmOpen(ByteView(key_.data(), key_.size()), envelope.iv,
                                  envelope.ciphertext, label());
    } catch (const std::exception&) {
        throw VaultError("The file of paired devices does not open with this passphrase.");
    }
    state_ = readPeerState(
        json::parse(std::string_view(reinterpret_cast<const char*>(text.data()), text.size()),
                    json::wipingStorage()));
    identity_ = onDisk;
}

void PeerStateFile::write(const PeerState& state) {
    // The JSON text stays in wiped memory; a fresh random IV for each write keeps AES-GCM from
    // reusing a nonce under the same key.
    const crypto::SecretBytes text = json::writeSecret(toJson(state));
    EncryptedVault envelope;
    envelope.salt = salt_;
    envelope.iv = crypto::randomBytes(VaultCrypto::nonceLength);
    envelope.ciphertext = crypto::aesGcmSeal(ByteView(key_.data(), key_.size()), envelope.iv,
                                             ByteView(text.data(), text.size()), label());
    writeFileAtomically(path_, VaultCrypto::encode(envelope));
}

} // namespace pellmora::peer
