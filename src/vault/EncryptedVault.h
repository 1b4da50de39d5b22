#pragma once

#include "crypto/Bytes.h"

#include <boost/json/value.hpp>
#include <cstdint>
#include <string>

namespace pellmora {

inline constexpr const char* personalBackupFormat = "TrevanyPersonalBackup";
inline constexpr const char* companyBackupFormat = "TrevanyCompanyBackup";

// The encrypted envelope of vault files and backup files. Members in their JSON order.
struct EncryptedVault {
    std::string format = personalBackupFormat;
    std::int64_t version = 1;
    std::string kdf = "PBKDF2-SHA256";
    std::int64_t iterations = 600000;
    Bytes salt;
    Bytes iv;
    Bytes ciphertext; // the AES-GCM ciphertext followed by its 16-byte tag

    // Checks every parameter; VaultError "Unsupported or damaged encrypted vault."
    void validate(bool allowCompany = false) const;

    bool operator==(const EncryptedVault&) const = default;
};

boost::json::value toJson(const EncryptedVault& vault);
// The envelope's text up to its ciphertext, as json::write(toJson(vault)) begins: from "{"
// to "ciphertext":" (with the quote). The ciphertext's Base64 and "}" (after the closing
// quote) finish it; `vault.ciphertext` is not read. For writers that stream the ciphertext.
std::string textBeforeCiphertext(const EncryptedVault& vault);
// All seven members are required; JsonError for a wrong shape or invalid base64.
EncryptedVault readEncryptedVault(const boost::json::value& value);

} // namespace pellmora
