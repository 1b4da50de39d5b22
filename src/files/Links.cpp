#include "files/Links.h"

#include "files/FileError.h"
#include "files/Folder.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace pellmora::files {

namespace {

constexpr int mostLinks = 40; // the kernel's MAXSYMLINKS

// The text of the link at `link`, sized by what lstat said and read again if it grew.
std::string linkText(const std::string& link, const std::string& path, const std::string& what,
                     std::size_t expected) {
    std::string text(expected + 1, '\0');
    for (;;) {
        const ssize_t length = ::readlink(link.c_str(), text.data(), text.size());
        if (length < 0) {
            fail(what, path, errno);
        }
        if (static_cast<std::size_t>(length) < text.size()) {
            text.resize(static_cast<std::size_t>(length));
            return text;
        }
        text.resize(text.size() * 2);
    }
}

// `item` in the canonical form of its folder, or unchanged when the folder is not there:
// the step that uses it then names that cause.
std::string withCanonicalFolder(const std::string& item) {
    const std::unique_ptr<char, decltype(&std::free)> folder(
        ::realpath(folderOf(item).c_str(), nullptr), &std::free);
    if (!folder) {
        return item;
    }
    const std::string canonical = folder.get();
    return (canonical == "/" ? "" : canonical) + "/" + fileNameOf(item);
}

} // namespace

std::string finalTarget(const std::string& path, const std::string& what) {
    std::string current = path;
    for (int links = 0; links <= mostLinks; ++links) {
        struct stat status {};
        if (::lstat(current.c_str(), &status) != 0) {
            if (errno != ENOENT) {
                fail(what, path, errno);
            }
            return withCanonicalFolder(current); // the chain ends at a name not taken yet
        }
        if (!S_ISLNK(status.st_mode)) {
            return withCanonicalFolder(current);
        }
        const std::string text =
            linkText(current, path, what, static_cast<std::size_t>(status.st_size));
        current = text.starts_with('/') ? text : folderOf(current) + "/" + text;
    }
    fail(what, path, ELOOP);
}

} // namespace pellmora::files
