#pragma once

#include "crypto/Wipe.h"

#include <QString>
#include <optional>
#include <string>

// Where pellmora-cli reads secrets: the vault passphrase, a backup's passphrase, a login's
// password. Never from an argument or the environment. Every secret is returned in a string
// the caller wipes (crypto::wipe) once used.
namespace pellmora::cli {

// Whether standard input is a terminal: then secrets are asked on the terminal, without echo.
bool standardInputIsTerminal();

// Asks on the controlling terminal (/dev/tty) with echo off and reads one line. Fails with a
// VaultError when the process has no terminal or nothing was entered.
std::string askWithoutEcho(const QString& prompt);

// One line of standard input, without its line end. Fails when standard input has ended.
std::string readStandardInputLine();

// The first line of the passphrase file. Refused, unread, when its group or other users may
// read it (as ssh refuses such a key file), and when it is not a regular file.
std::string readPassphraseFile(const QString& path);

// A secret that is not the vault passphrase (a login's password, a backup's passphrase):
// asked without echo when standard input is a terminal, else its next line.
std::string readSecret(const QString& prompt);

// The vault passphrase: from the passphrase file when one is named; else from standard
// input when it is not a terminal and the command reads nothing else there
// (`inputTaken` false); else asked on the terminal, twice when creating.
std::string vaultPassphrase(const std::optional<QString>& passphraseFile, bool inputTaken,
                            bool creating);

} // namespace pellmora::cli
