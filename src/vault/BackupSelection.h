#pragma once

#include "crypto/Bytes.h"
#include "vault/EncryptedVault.h"

#include <memory>
#include <string>
#include <string_view>

namespace pellmora {

// A backup file chosen by the user, held in memory.
struct BackupSelection {
    // A selection of the given bytes with a fresh id: selecting one file twice gives two
    // different selections.
    BackupSelection(Bytes data, std::string filename);

    // Reads and checks a chosen file given as a local path or a file: URL. The file is
    // opened once, without waiting; its kind and size come from the open file before any
    // byte is read. Fails with a VaultError for a remote address, anything but a regular
    // file or an oversized file, with files::FileError when the file cannot be read, and
    // with the envelope's own errors when it is no backup.
    static BackupSelection read(std::string_view address);

    // A selection of bytes that must decode as a backup (company backups allowed): the
    // envelope's own error otherwise. Decodes once.
    static BackupSelection decoded(Bytes data, std::string filename);

    // Whether the bytes are a readable company backup; decided once, when the selection
    // is made.
    bool isCompany() const { return company_; }

    // The envelope the bytes decoded to when the selection was made, shared by every copy
    // of the selection, so that a preview neither copies nor decodes the file again. Null
    // when the bytes are no backup.
    const std::shared_ptr<const EncryptedVault>& envelope() const { return envelope_; }

    // Selections are equal only when they are the same selection (same id).
    bool operator==(const BackupSelection&) const = default;

    std::string id;
    Bytes data;
    std::string filename;

private:
    BackupSelection(Bytes data, std::string filename, EncryptedVault envelope);

    std::shared_ptr<const EncryptedVault> envelope_;
    bool company_ = false;
};

// The local path an address names: the path itself, or the path of a file: URL on this
// machine (percent escapes decoded). Empty for anything else.
std::string localPathOf(std::string_view address);

} // namespace pellmora
