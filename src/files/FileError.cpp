/*
 * Turns an errno value and a path into the FileError a user sees: fileNameOf cuts the path to its
 * last component, reasonFor words the cause, and fail throws with both as the pattern's %1 and %2.
 */
#include "files/FileError.h"

#include "text/Sentence.h"

#include <cerrno>
#include <cstring>

namespace pellmora::files {

std::string reasonFor(int code) {
    switch (code) {
    // A full disk and an exceeded quota get the same words.
    case ENOSPC:
    case EDQUOT:
        return QT_TRANSLATE_NOOP("pellmora::core", "the disk is full");
    case EROFS:
        return QT_TRANSLATE_NOOP("pellmora::core", "the disk is read-only");
    default:
        return std::strerror(code);
    }
}

std::string fileNameOf(const std::string& path) {
    const std::size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

void fail(const std::string& pattern, const std::string& path, int code) {
    throw FileError({pattern, {fileNameOf(path), reasonFor(code)}}, code);
}

} // namespace pellmora::files
