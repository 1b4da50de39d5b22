/*
 * Derives keys from passphrases, seals logins into AES-GCM envelopes and opens them again. Every
 * sealing path passes requireSealable first. seal and sealWith build the payload JSON and encrypt
 * it in sealJson, sealHistory builds the text with PayloadText, and HistoryEnvelope streams that
 * text through the cipher into a sink. Opening runs from decode (size, parsing and envelope
 * checks) to decryptPayload (authentication and payload checks). openVault also compares the
 * history with the entries, and openBackup picks the label from the format.
 */
#include "vault/VaultCrypto.h"

#include "BuildSettings.h"
#include "crypto/AesGcm.h"
#include "crypto/Base64.h"
#include "crypto/CryptoError.h"
#include "crypto/Pbkdf2.h"
#include "crypto/SecureRandom.h"
#include "records/Json.h"
#include "records/TextLength.h"
#include "records/VaultError.h"
#include "text/Sentence.h"

#include <algorithm>
#include <unordered_set>

namespace pellmora::VaultCrypto {

namespace {

// Used both when authentication fails and when the plaintext is unreadable, so a wrong passphrase
// and damaged content show the same sentence; only the KeyRefused type tells them apart.
constexpr const char* passphraseMessage = QT_TRANSLATE_NOOP(
    "pellmora::core", "The passphrase is incorrect or the vault has been changed or damaged.");
constexpr const char* invalidKeyMessage = QT_TRANSLATE_NOOP("pellmora::core", "Invalid vault key.");
constexpr const char* damagedMessage =
    QT_TRANSLATE_NOOP("pellmora::core", "Unsupported or damaged encrypted vault.");

// Each call draws a fresh 12-byte nonce. The size check comes before encryption, so the ciphertext
// never exceeds maximum plus the tag, which is validate's upper bound. Version, kdf and iterations
// keep the struct's defaults.
EncryptedVault sealJson(const crypto::SecretBytes& payload, ByteView key, ByteView salt,
                        std::string_view label, std::string_view format) {
    if (payload.size() > maximum) {
        throw VaultError(QT_TRANSLATE_NOOP("pellmora::core", "Vault exceeds 20 MB."));
    }
    EncryptedVault vault;
    vault.format = format;
    vault.salt.assign(salt.begin(), salt.end());
    vault.iv = crypto::randomBytes(nonceLength);
    // The label is associated data, so the envelope opens only with the same label.
    vault.ciphertext = crypto::aesGcmSeal(key, vault.iv, payload, asBytes(label));
    return vault;
}

// The checks run in this order, so a list over the login limit reports that limit even when the
// key is also wrong.
void requireSealable(std::size_t entryCount, ByteView key, ByteView salt) {
    if (entryCount > entryLimit) {
        throw VaultError(tooManyPasswordsMessage);
    }
    if (key.size() != keyLength) {
        throw VaultError(invalidKeyMessage);
    }
    // A file with any other salt could never be opened again.
    if (salt.size() != saltLength) {
        throw VaultError(damagedMessage);
    }
}

EncryptedVault sealPayload(const std::vector<PasswordEntry>& entries, const SyncDocument* sync,
                           ByteView key, ByteView salt, const SealLabels& labels) {
    const crypto::SecretBytes payload =
        json::writeSecret(payloadToJson(labels.kind, 1, entries, sync, json::wipingArena()));
    return sealJson(payload, key, salt, labels.label, labels.format);
}

} // namespace

// Every login is validated before anything is encrypted, so one broken login fails the whole seal.
EncryptedVault sealWith(const std::vector<PasswordEntry>& entries, const SyncDocument* sync,
                        ByteView key, ByteView salt, const SealLabels& labels) {
    requireSealable(entries.size(), key, salt);
    for (const PasswordEntry& entry : entries) {
        entry.validate();
    }
    return sealPayload(entries, sync, key, salt, labels);
}

// The payload's text comes from the texts the history keeps of its operations.
SealedHistory sealHistory(const NormalizedHistory& history, ByteView key, ByteView salt) {
    const PayloadText payload(history);
    requireSealable(payload.loginCount(), key, salt);
    crypto::CollectingSink text;
    // The whole text is built in memory, and only afterwards does sealJson apply the size limit.
    // Reserving the exact length lets it be written without the buffer growing.
    text.bytes.reserve(payload.size());
    payload.writeTo(text);
    return {sealJson(text.bytes, key, salt, context(), personalBackupFormat), payload.entries()};
}

HistoryEnvelope::HistoryEnvelope(const NormalizedHistory& history, ByteView key, ByteView salt)
    : payload_(history)
    , key_(key.begin(), key.end())
    , salt_(salt.begin(), salt.end()) {
    requireSealable(payload_.loginCount(), key, salt);
    // The size check has to happen here, because writeTo never goes through sealJson.
    if (payload_.size() > maximum) {
        throw VaultError(QT_TRANSLATE_NOOP("pellmora::core", "Vault exceeds 20 MB."));
    }
}

void HistoryEnvelope::writeTo(ByteSink& file) const {
    // The data runs from the payload through the plaintext BlockSink, the GCM sealer and the
    // Base64 encoder into this BlockSink, which is given 1 << 20 (1,048,576), and on into the
    // file.
    crypto::BlockSink out(file, 1 << 20);
    // fields keeps the defaults for format, version, kdf and iterations. textBeforeCiphertext
    // never reads its empty ciphertext.
    EncryptedVault fields;
    fields.salt = salt_;
    fields.iv = crypto::randomBytes(nonceLength);
    out.write(textBeforeCiphertext(fields));
    crypto::Base64Sink base64(out);
    crypto::GcmSealingSink cipher(key_, fields.iv, asBytes(context()), base64);
    crypto::BlockSink plaintext(cipher);
    payload_.writeTo(plaintext);
    // The stages are finished from the innermost out, so each one passes its remaining bytes on
    // before the stage it writes into is finished.
    plaintext.flush();
    cipher.finish();
    base64.finish();
    // Closes the ciphertext string and the envelope object, as the end of encode's text does.
    out.write(std::string_view("\"}"));
    out.flush();
}

namespace {

bool hasRepeatedIds(const std::vector<PasswordEntry>& entries) {
    std::unordered_set<std::string_view> seen;
    seen.reserve(entries.size());
    return std::any_of(entries.begin(), entries.end(),
                       [&](const PasswordEntry& entry) { return !seen.insert(entry.id).second; });
}

VaultPayload decryptPayload(const EncryptedVault& vault, ByteView key, std::string_view label,
                            std::string_view kind, bool allowCompany) {
    // The envelope is validated before the key length is checked, so a damaged file reports the
    // envelope sentence even when the key is also bad.
    vault.validate(allowCompany);
    if (key.size() != keyLength) {
        throw VaultError(invalidKeyMessage);
    }
    VaultPayload payload;
    try {
        const crypto::SecretBytes plaintext =
            crypto::aesGcmOpen(key, vault.iv, vault.ciphertext, asBytes(label));
        payload = readVaultPayloadText(asText(plaintext));
    } catch (const crypto::CryptoError&) {
        throw KeyRefused(passphraseMessage);
    } catch (const json::JsonError&) {
        throw VaultError(passphraseMessage);
    } catch (const VaultError&) {
        throw VaultError(passphraseMessage);
    }
    // These checks run only on content that decrypted and parsed, so they report the contents
    // rather than the passphrase.
    if (payload.kind != kind || payload.version != 1 || payload.entries.size() > entryLimit ||
        hasRepeatedIds(payload.entries)) {
        throw VaultError(QT_TRANSLATE_NOOP("pellmora::core", "Unsupported vault contents."));
    }
    return payload;
}

// The pointers point into entries, which must outlive the returned vector.
std::vector<const PasswordEntry*> sortedById(const std::vector<PasswordEntry>& entries) {
    std::vector<const PasswordEntry*> sorted;
    sorted.reserve(entries.size());
    for (const PasswordEntry& entry : entries) {
        sorted.push_back(&entry);
    }
    std::sort(sorted.begin(), sorted.end(),
              [](const PasswordEntry* a, const PasswordEntry* b) { return a->id < b->id; });
    return sorted;
}

// The stored logins must be exactly the history's visible logins, in any order.
bool sameLogins(const std::vector<PasswordEntry>& stored,
                const std::vector<PasswordEntry>& derived) {
    // Sorting both lists by id makes order irrelevant: stored [B, A] and derived [A, B] match when
    // each pair is equal in all seven fields.
    if (stored.size() != derived.size()) {
        return false;
    }
    const std::vector<const PasswordEntry*> a = sortedById(stored);
    const std::vector<const PasswordEntry*> b = sortedById(derived);
    return std::equal(a.begin(), a.end(), b.begin(),
                      [](const PasswordEntry* x, const PasswordEntry* y) { return *x == *y; });
}

} // namespace

// The labels come from build settings. An envelope sealed under another label fails authentication
// and is refused with KeyRefused.
std::string_view context() {
    return build::vaultLabel;
}

std::string_view desktopPersonalContext() {
    return build::desktopPersonalLabel;
}

std::string_view desktopCompanyContext() {
    return build::desktopCompanyLabel;
}

SealLabels desktopBackupLabels(bool company) {
    return company ? SealLabels{companyKind, desktopCompanyContext(), companyBackupFormat}
                   : SealLabels{personalKind, desktopPersonalContext(), personalBackupFormat};
}

bool isPassphraseOf(std::string_view passphrase, ByteView salt, ByteView key) {
    const crypto::SecretBytes derived = derive(passphrase, salt);
    return crypto::equalSecrets(derived, key);
}

crypto::SecretBytes derive(std::string_view passphrase, ByteView salt) {
    const std::size_t length = utf16Length(passphrase);
    // The length is counted in UTF-16 code units, not bytes. Eight characters outside the Basic
    // Multilingual Plane take 32 bytes of UTF-8 but count as 16 units, so they pass.
    if (length < 16 || length > 1024 || salt.size() != saltLength) {
        throw VaultError(
            QT_TRANSLATE_NOOP("pellmora::core", "Use a passphrase of 16–1,024 characters."));
    }
    crypto::SecretBytes key(keyLength);
    try {
        crypto::pbkdf2HmacSha256(passphrase, salt, static_cast<std::uint32_t>(rounds), key);
    } catch (const crypto::CryptoError&) {
        throw VaultError(QT_TRANSLATE_NOOP("pellmora::core", "Key derivation failed."));
    }
    return key;
}

EncryptedVault seal(const std::vector<PasswordEntry>& entries, ByteView key, ByteView salt,
                    const std::optional<SyncDocument>& sync) {
    return sealWith(entries, sync ? &*sync : nullptr, key, salt,
                    {personalKind, context(), personalBackupFormat});
}

EncryptedVault seal(const std::vector<PasswordEntry>& entries, ByteView key, ByteView salt,
                    const SyncDocument& sync) {
    return sealWith(entries, &sync, key, salt, {personalKind, context(), personalBackupFormat});
}

OpenedVault openVault(const EncryptedVault& vault, ByteView key) {
    // allowCompany is false, so company envelopes are refused here.
    VaultPayload payload = decryptPayload(vault, key, context(), personalKind, false);
    OpenedVault opened{std::move(payload.entries), std::nullopt};
    if (!payload.sync) {
        return opened;
    }
    // The stored history is normalised before the comparison, and the result keeps the normalised
    // one.
    NormalizedHistory history = std::move(*payload.sync).normalized();
    if (!sameLogins(opened.entries, history.entries())) {
        throw VaultError(
            QT_TRANSLATE_NOOP("pellmora::core", "Vault entries and sync history do not match."));
    }
    opened.history = std::move(history);
    return opened;
}

EncryptedVault seal(const std::vector<PasswordEntry>& entries, ByteView key, ByteView salt,
                    const NormalizedHistory& sync) {
    // The entries are not compared with the history on this path.
    return seal(entries, key, salt, sync.document());
}

VaultPayload openPayload(const EncryptedVault& vault, ByteView key) {
    OpenedVault opened = openVault(vault, key);
    VaultPayload payload;
    payload.entries = std::move(opened.entries);
    if (opened.history) {
        payload.sync = opened.history->document();
    }
    return payload;
}

std::vector<PasswordEntry> open(const EncryptedVault& vault, ByteView key) {
    return openPayload(vault, key).entries;
}

std::vector<PasswordEntry> decrypt(const EncryptedVault& vault, ByteView key,
                                   std::string_view label, std::string_view kind,
                                   bool allowCompany) {
    return decryptPayload(vault, key, label, kind, allowCompany).entries;
}

std::vector<PasswordEntry> openBackup(const EncryptedVault& vault, ByteView key) {
    // Validation with company allowed runs first, so an unknown format fails before any
    // decryption.
    vault.validate(true);
    if (vault.format == companyBackupFormat) {
        return decrypt(vault, key, desktopCompanyContext(), companyKind, true);
    }
    // Any failure of this first attempt, a wrong key included, leads to a second attempt with the
    // desktop's personal label. If that one fails too, its error is the one the caller sees, so a
    // wrong key costs two decryptions.
    try {
        return open(vault, key);
    } catch (const std::exception&) {
        // Not this application's backup: the desktop's personal backups differ only in
        // their label.
        return decrypt(vault, key, desktopPersonalContext(), personalKind, false);
    }
}

EncryptedVault decode(ByteView bytes, bool allowCompany) {
    // The size is checked before parsing. inputLimit is twice maximum, which is more than the 4/3
    // growth Base64 gives the largest ciphertext.
    if (bytes.size() > inputLimit) {
        throw VaultError(QT_TRANSLATE_NOOP("pellmora::core", "Encrypted file is too large."));
    }
    EncryptedVault vault = readEncryptedVault(json::parse(asText(bytes)));
    vault.validate(allowCompany);
    return vault;
}

std::string encode(const EncryptedVault& vault) {
    return json::write(toJson(vault));
}

} // namespace pellmora::VaultCrypto
