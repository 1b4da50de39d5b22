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
    files::ReadableFile file(path.string());
    if (!file.isRegular()) {
        files::fail("Could not read", path.string(), EINVAL);
    }
    const Bytes bytes = file.readAtMost(VaultCrypto::inputLimit);
    if (bytes.size() > VaultCrypto::inputLimit) {
        files::fail("Could not read", path.string(), EFBIG);
    }
    return std::string(asText(bytes));
}

} // namespace pellmora::peer
