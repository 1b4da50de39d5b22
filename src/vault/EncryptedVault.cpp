/*
 * Checks, writes and reads the JSON envelope that wraps an encrypted vault or backup.
 * readEncryptedVault only takes the seven members as they are, and validate alone decides whether
 * their values are usable. toJson and textBeforeCiphertext must give the same text up to the
 * ciphertext, so that a streamed envelope and a whole one agree byte for byte.
 */
#include "vault/EncryptedVault.h"

#include "crypto/Base64.h"
#include "records/Json.h"
#include "records/VaultError.h"
#include "text/Sentence.h"
#include "vault/VaultCrypto.h"

namespace pellmora {

void EncryptedVault::validate(bool allowCompany) const {
    // The company format counts only when the caller allows it; any other format string fails.
    const bool knownFormat =
        format == personalBackupFormat || (allowCompany && format == companyBackupFormat);
    // The ciphertext bounds follow from the 16-byte tag: an empty payload seals to exactly 16
    // bytes, and the largest allowed payload seals to maximum plus 16.
    if (!knownFormat || version != 1 || kdf != "PBKDF2-SHA256" ||
        iterations != VaultCrypto::rounds || salt.size() != VaultCrypto::saltLength ||
        iv.size() != VaultCrypto::nonceLength || ciphertext.size() < VaultCrypto::tagLength ||
        ciphertext.size() > VaultCrypto::maximum + VaultCrypto::tagLength) {
        throw VaultError(
            QT_TRANSLATE_NOOP("pellmora::core", "Unsupported or damaged encrypted vault."));
    }
}

boost::json::value toJson(const EncryptedVault& vault) {
    return boost::json::object{{"format", vault.format},
                               {"version", vault.version},
                               {"kdf", vault.kdf},
                               {"iterations", vault.iterations},
                               {"salt", json::base64(vault.salt)},
                               {"iv", json::base64(vault.iv)},
                               {"ciphertext", json::base64(vault.ciphertext)}};
}

// The members and their order must stay in step with toJson, because the streamed envelope has to
// equal encode's text.
std::string textBeforeCiphertext(const EncryptedVault& vault) {
    std::string text = "{\"format\":";
    json::appendQuoted(text, vault.format);
    text += ",\"version\":" + std::to_string(vault.version) + ",\"kdf\":";
    json::appendQuoted(text, vault.kdf);
    text += ",\"iterations\":" + std::to_string(vault.iterations) + ",\"salt\":\"" +
            crypto::base64Encode(vault.salt) + "\",\"iv\":\"" + crypto::base64Encode(vault.iv) +
            "\",\"ciphertext\":\"";
    return text;
}

EncryptedVault readEncryptedVault(const boost::json::value& value) {
    const json::ObjectReader reader(value, "encrypted vault");
    EncryptedVault vault;
    vault.format = reader.string("format");
    vault.version = reader.integer("version");
    vault.kdf = reader.string("kdf");
    vault.iterations = reader.integer("iterations");
    vault.salt = reader.bytes("salt");
    vault.iv = reader.bytes("iv");
    vault.ciphertext = reader.bytes("ciphertext");
    return vault;
}

} // namespace pellmora
