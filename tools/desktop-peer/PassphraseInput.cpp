/*
 * Reads the peer's passphrase from a named file or from standard input and keeps only its first
 * line, wiping each intermediate copy. Before any byte of a named file is read, its type, its
 * owner and its group and other permission bits are checked, and the read is bounded by the
 * vault's input limit.
 */
#include "PassphraseInput.h"

#include "crypto/Wipe.h"
#include "files/ReadableFile.h"
#include "vault/VaultCrypto.h"

#include <cerrno>
#include <cstdio>
#include <iostream>
#include <unistd.h>

namespace pellmora::peer {

namespace {

// The passphrase file's bytes, once it proved private: a regular file of this user that
// nobody else may read or change.
std::string readPrivateFile(const std::string& path) {
    files::ReadableFile file(path);
    const std::string name = "\u201C" + path + "\u201D";
    if (!file.isRegular()) {
        throw files::FileError("Could not read " + name + ": it is not a regular file.", 0);
    }
    if (file.owner() != ::geteuid()) {
        throw files::FileError("The passphrase file " + name +
                                   " belongs to another user. Use a file of your own that only "
                                   "you can read (chmod 600).",
                               EPERM);
    }
    if ((file.permissions() & 077) != 0) {
        char mode[8];
        // %04o prints the mode in octal with four digits, e.g. 0644 for a file that group and
        // others can read.
        std::snprintf(mode, sizeof mode, "%04o", static_cast<unsigned>(file.permissions()));
        throw files::FileError("The passphrase file " + name +
                                   " is open to other users (permissions " + mode +
                                   "). Make it readable by you only: chmod 600 " + path,
                               EPERM);
    }
    Bytes bytes = file.readAtMost(VaultCrypto::inputLimit);
    std::string text(asText(bytes));
    // The raw bytes are wiped as soon as they are copied into text, so only one copy is left to
    // wipe.
    crypto::wipe(bytes.data(), bytes.size());
    if (text.size() > VaultCrypto::inputLimit) {
        crypto::wipe(text);
        files::fail("Could not read", path, EFBIG);
    }
    return text;
}

} // namespace

std::string readPassphrase(const std::optional<std::string>& path) {
    std::string text;
    if (path) {
        text = readPrivateFile(*path);
    } else {
        std::getline(std::cin, text);
    }
    // Cuts at the first CR or LF, so "secret\r\n" gives "secret"; with neither, find returns npos
    // and the whole text is kept.
    std::string passphrase = text.substr(0, text.find_first_of("\r\n"));
    crypto::wipe(text);
    return passphrase;
}

} // namespace pellmora::peer
