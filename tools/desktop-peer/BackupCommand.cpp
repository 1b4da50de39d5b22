/*
 * Reads the logins, then derives a key from the passphrase and a fresh salt, seals the logins as a
 * desktop backup and writes the result to the output file. A refused command line prints the usage
 * and exits with 2. Any exception while reading, deriving, sealing or writing is reported on
 * standard error and exits with 1; success exits with 0.
 */
#include "BackupCommand.h"

#include "FileOutput.h"
#include "PassphraseInput.h"
#include "crypto/SecureRandom.h"
#include "records/Json.h"
#include "vault/VaultCrypto.h"

#include <iostream>
#include <optional>

namespace pellmora::peer {

namespace {

struct BackupOptions {
    std::string kind = "personal";
    std::string loginsPath;
    std::string outputPath;
    std::optional<std::string> passphrasePath;
};

constexpr const char* usage =
    "usage: desktop-peer backup --logins LOGINS.json --output FILE [--kind personal|company]\n"
    "                           [--passphrase-file FILE]\n"
    "Writes a desktop backup of the logins (a JSON array of login objects). The passphrase\n"
    "is the first line of --passphrase-file, or of standard input when none is given.\n";

std::optional<BackupOptions> parseOptions(const std::vector<std::string>& arguments) {
    BackupOptions options;
    // Arguments come in name-value pairs. An odd count, an unknown name, or a `--kind` other than
    // personal or company refuses the whole command line. A repeated name keeps its last value.
    for (std::size_t i = 0; i < arguments.size(); i += 2) {
        if (i + 1 >= arguments.size()) {
            return std::nullopt;
        }
        const std::string& name = arguments[i];
        const std::string& value = arguments[i + 1];
        if (name == "--kind" && (value == "personal" || value == "company")) {
            options.kind = value;
        } else if (name == "--logins") {
            options.loginsPath = value;
        } else if (name == "--output") {
            options.outputPath = value;
        } else if (name == "--passphrase-file") {
            options.passphrasePath = value;
        } else {
            return std::nullopt;
        }
    }
    // Both `--logins` and `--output` are required; `--kind` falls back to personal and the
    // passphrase falls back to standard input.
    if (options.loginsPath.empty() || options.outputPath.empty()) {
        return std::nullopt;
    }
    return options;
}

void writeBackup(const BackupOptions& options) {
    const boost::json::value list = json::parse(readTextFile(options.loginsPath));
    // A JSON object or scalar is refused here, before any passphrase is asked for.
    if (!list.is_array()) {
        throw json::JsonError("The logins file must hold a JSON array of logins.");
    }
    const std::vector<PasswordEntry> logins = json::readArray(list.as_array(), readPasswordEntry);

    // The salt is drawn anew on each run, so two backups with the same passphrase are sealed under
    // different keys. It is passed to both the derivation and the sealing.
    const Bytes salt = crypto::randomBytes(VaultCrypto::saltLength);
    const crypto::SecretBytes key =
        withPassphrase(options.passphrasePath, [&](const std::string& passphrase) {
            return VaultCrypto::derive(passphrase, salt);
        });

    // Any kind other than company gets the personal labels.
    const bool company = options.kind == "company";
    const VaultCrypto::SealLabels labels = VaultCrypto::desktopBackupLabels(company);
    const EncryptedVault backup = VaultCrypto::sealWith(logins, nullptr, key, salt, labels);
    writeFileAtomically(options.outputPath, VaultCrypto::encode(backup));
}

} // namespace

const char* backupUsage() {
    return usage;
}

int runBackupCommand(const std::vector<std::string>& arguments) {
    const std::optional<BackupOptions> options = parseOptions(arguments);
    if (!options) {
        std::cerr << usage;
        return 2;
    }
    try {
        writeBackup(*options);
    } catch (const std::exception& error) {
        std::cerr << "desktop-peer: " << error.what() << '\n';
        return 1;
    }
    return 0;
}

} // namespace pellmora::peer
