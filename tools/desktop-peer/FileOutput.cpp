/*
 * Thin wrappers that pass paths and text to the files library's byte-based atomic writer and
 * bounded regular-file reader, with its errors thrown unchanged.
 */
#include "FileOutput.h"

#include "files/AtomicFile.h"
#include "files/ReadableFile.h"
#include "vault/VaultCrypto.h"

#include <cerrno>

namespace pellmora::peer {

void writeFileAtomically(const std::filesystem::path& path, std::string_view contents) {
    files::writeAtomically(path.string(), asBytes(contents));
}

std::string readTextFile(const std::filesystem::path& path) {
    const Bytes bytes = files::readRegularFile(path.string(), VaultCrypto::inputLimit);
    // A result longer than `VaultCrypto::inputLimit` is refused as too large (EFBIG) instead of
    // being returned.
    if (bytes.size() > VaultCrypto::inputLimit) {
        files::fail("Could not read", path.string(), EFBIG);
    }
    return std::string(asText(bytes));
}

} // namespace pellmora::peer
