#pragma once

#include "crypto/Bytes.h"

#include <string>
#include <string_view>

namespace pellmora {

// A backup file chosen by the user, held in memory.
struct BackupSelection {
    // A selection of the given bytes with a fresh id: selecting one file twice gives two
    // different selections.
    BackupSelection(Bytes data, std::string filename);

    // Reads and checks a chosen file given as a local path or a file: URL. Fails with a
    // VaultError for a remote address, a folder or an oversized file (the size is read
    // from the file's attributes first), with std::system_error when the file cannot be
    // read, and with the envelope's own errors when it is no backup.
    static BackupSelection read(std::string_view address);

    // Whether the bytes are a readable company backup.
    bool isCompany() const;

    // Selections are equal only when they are the same selection (same id).
    bool operator==(const BackupSelection&) const = default;

    std::string id;
    Bytes data;
    std::string filename;
};

// The local path an address names: the path itself, or the path of a file: URL on this
// machine (percent escapes decoded). Empty for anything else.
std::string localPathOf(std::string_view address);

} // namespace pellmora
