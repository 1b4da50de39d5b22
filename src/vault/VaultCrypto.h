#pragma once

#include "crypto/Bytes.h"
#include "crypto/Wipe.h"
#include "history/SyncDocument.h"
#include "records/Limits.h"
#include "records/PasswordEntry.h"
#include "records/VaultError.h"
#include "vault/EncryptedVault.h"
#include "vault/PayloadText.h"
#include "vault/VaultPayload.h"

#include <optional>
#include <string_view>
#include <vector>

// Key derivation, sealing and opening of vault and backup envelopes. Stateless: every
// operation may run on any thread, and nothing is written or cached.
namespace pellmora::VaultCrypto {

inline constexpr std::size_t maximum = limits::payloadBytes; // largest payload JSON
inline constexpr std::size_t inputLimit = 2 * maximum;       // largest envelope text
inline constexpr std::size_t keyLength = 32;
inline constexpr std::size_t saltLength = 32;
inline constexpr std::size_t nonceLength = 12;
inline constexpr std::size_t tagLength = 16;
inline constexpr std::int64_t rounds = 600000;
inline constexpr std::size_t entryLimit = limits::logins;

inline constexpr const char* personalKind = "personal-passwords";
inline constexpr const char* companyKind = "company-passwords";

// The associated data of every envelope this application writes. Never stored in a file.
std::string_view context();
// The desktop application's labels for its personal and company backups.
std::string_view desktopPersonalContext();
std::string_view desktopCompanyContext();

// PBKDF2-HMAC-SHA256 of the passphrase (UTF-8, unchanged) with 600,000 rounds.
crypto::SecretBytes derive(std::string_view passphrase, ByteView salt);

// Whether `passphrase` is the one `key` was derived from with `salt`: the key is derived
// again and compared in constant time. As slow as `derive`; never on the main thread. A
// passphrase outside 16 to 1,024 characters fails as `derive` does.
bool isPassphraseOf(std::string_view passphrase, ByteView salt, ByteView key);

// A personal envelope of the entries and optional history, with a fresh nonce.
EncryptedVault seal(const std::vector<PasswordEntry>& entries, ByteView key, ByteView salt,
                    const std::optional<SyncDocument>& sync);
// The same with a history that is always there, without copying it into an optional.
EncryptedVault seal(const std::vector<PasswordEntry>& entries, ByteView key, ByteView salt,
                    const SyncDocument& sync);
EncryptedVault seal(const std::vector<PasswordEntry>& entries, ByteView key, ByteView salt,
                    const NormalizedHistory& sync);

// A personal envelope of a normalised history and its visible logins, which are given
// back: both come from one reading of the history, and the history's content was checked
// when it was normalised.
struct SealedHistory {
    EncryptedVault envelope;
    std::vector<PasswordEntry> entries;
};
SealedHistory sealHistory(const NormalizedHistory& history, ByteView key, ByteView salt);

// The same envelope written while it is made, for the vault's save: the payload's text
// (most of it kept with the history from earlier saves) goes through AES-256-GCM and Base64
// in pieces straight into the file, so neither the payload, nor its ciphertext, nor the
// envelope's text is ever held whole. Its bytes are those encode(sealHistory(...).envelope)
// gives with the same nonce.
class HistoryEnvelope {
public:
    // Checks what sealHistory checks (the login limit, the key, the salt, 20 MB), before
    // anything is written.
    HistoryEnvelope(const NormalizedHistory& history, ByteView key, ByteView salt);

    // Writes the whole envelope with a fresh nonce.
    void writeTo(ByteSink& out) const;
    // The visible logins its payload lists.
    std::vector<PasswordEntry> entries() const { return payload_.entries(); }

private:
    PayloadText payload_;
    crypto::SecretBytes key_;
    Bytes salt_;
};

// What tells one kind of envelope from another: the payload kind, the associated-data
// label and the envelope format.
struct SealLabels {
    std::string_view kind;
    std::string_view label;
    std::string_view format;
};

// The labels of the desktop application's personal or company backups.
SealLabels desktopBackupLabels(bool company);

// `seal` with any labels: the desktop's backups are written this way by the reference
// desktop peer and the tests. `sync` may be null.
EncryptedVault sealWith(const std::vector<PasswordEntry>& entries, const SyncDocument* sync,
                        ByteView key, ByteView salt, const SealLabels& labels);

// The key does not open the envelope: the authentication of its ciphertext failed (a wrong
// key, or a changed file). The message is the passphrase sentence.
class KeyRefused : public VaultError {
public:
    using VaultError::VaultError;
};

// An opened personal envelope: its logins and its normalised history, when it has one.
struct OpenedVault {
    std::vector<PasswordEntry> entries;
    std::optional<NormalizedHistory> history;
};

// Opens a personal envelope and checks its history against its entries. KeyRefused when
// the key does not open it.
OpenedVault openVault(const EncryptedVault& vault, ByteView key);
// The same as a payload, whose history is the normalised one.
VaultPayload openPayload(const EncryptedVault& vault, ByteView key);
std::vector<PasswordEntry> open(const EncryptedVault& vault, ByteView key);

// Decrypts with a given label and expected payload kind, without any history comparison.
std::vector<PasswordEntry> decrypt(const EncryptedVault& vault, ByteView key,
                                   std::string_view label, std::string_view kind,
                                   bool allowCompany);

// Any of the three backup kinds: this application's, the desktop's personal, the
// desktop's company backups.
std::vector<PasswordEntry> openBackup(const EncryptedVault& vault, ByteView key);

// Reads and validates an envelope from a file's bytes.
EncryptedVault decode(ByteView bytes, bool allowCompany = false);
// The file form of an envelope: compact JSON.
std::string encode(const EncryptedVault& vault);

} // namespace pellmora::VaultCrypto
