#include "FileOutput.h"

#include <cerrno>
#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <system_error>
#include <unistd.h>

namespace pellmora::peer {

namespace {

[[noreturn]] void fail(const std::string& what) {
    throw std::system_error(errno, std::generic_category(), what);
}

} // namespace

void writeFileAtomically(const std::filesystem::path& path, std::string_view contents) {
    const std::filesystem::path folder = path.has_parent_path() ? path.parent_path() : ".";
    std::string pattern = (folder / ("." + path.filename().string() + ".XXXXXX")).string();
    const int descriptor = ::mkstemp(pattern.data()); // created 0600
    if (descriptor < 0) {
        fail("Could not create a file in " + folder.string());
    }
    std::size_t written = 0;
    while (written < contents.size()) {
        const ssize_t done =
            ::write(descriptor, contents.data() + written, contents.size() - written);
        if (done < 0 && errno == EINTR) {
            continue;
        }
        if (done < 0) {
            ::close(descriptor);
            ::unlink(pattern.c_str());
            fail("Could not write " + path.string());
        }
        written += static_cast<std::size_t>(done);
    }
    if (::fsync(descriptor) != 0 || ::close(descriptor) != 0 ||
        ::rename(pattern.c_str(), path.c_str()) != 0) {
        ::unlink(pattern.c_str());
        fail("Could not save " + path.string());
    }
}

std::string readTextFile(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        fail("Could not read " + path.string());
    }
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

} // namespace pellmora::peer
