/*
 * Helpers the writer and the erasure share. folderOf splits a path at its last slash. syncFolder
 * opens the folder, flushes it, closes it, and reports the first failure.
 */
#include "files/Folder.h"

#include "files/AtomicFile.h"
#include "files/FileError.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace pellmora::files {

std::string folderOf(const std::string& path) {
    const std::size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) {
        return ".";
    }
    // "a/b" gives "a", and "/a" gives "/", not an empty string.
    return slash == 0 ? "/" : path.substr(0, slash);
}

void syncFolder(const std::string& folder, const std::string& target, const std::string& what) {
    const int descriptor = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (descriptor < 0) {
        fail(what, target, errno);
    }
    // EINVAL: a file system that has nothing to flush for folders.
    const bool synced = seams::systemCalls().syncFolder(descriptor) == 0 || errno == EINVAL;
    // errno is saved before close can overwrite it. When both fail, the sync's error is the one
    // reported.
    const int syncError = errno;
    if (::close(descriptor) != 0 && synced) {
        fail(what, target, errno);
    }
    if (!synced) {
        fail(what, target, syncError);
    }
}

} // namespace pellmora::files
