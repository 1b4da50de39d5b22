#include "support/MemoryPlatform.h"

#include <QDir>

namespace pellmora::testing {

MemoryPlatform::MemoryPlatform()
    : paths{folder.filePath("data"), folder.filePath("tmp")} {}

// The temporary folder goes beside the data folder, so that whoever removes the data's
// parent removes it too, even when this process is killed and cannot.
MemoryPlatform::MemoryPlatform(const QString& dataFolder)
    : folder(QDir::cleanPath(QDir(dataFolder).absoluteFilePath("../memory-platform-XXXXXX")))
    , paths{dataFolder, QDir(dataFolder).filePath("tmp")} {}

StorePlatform MemoryPlatform::storePlatform(RealFacilities real) {
    return StorePlatform{defaults,
                         real.keychain ? *real.keychain : keychain,
                         real.authenticator ? *real.authenticator : authenticator,
                         real.clipboard ? *real.clipboard : clipboard,
                         real.clock ? *real.clock : clock,
                         paths,
                         launch};
}

} // namespace pellmora::testing
