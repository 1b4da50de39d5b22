/*
 * Finds the pairing socket of a history and speaks its line protocol. The socket's path comes from
 * the runtime folder and a digest of the history's resolved path. `connectTo` opens a stream
 * socket to that path. `line` and `readLine` turn JSON objects into single lines and back.
 */
#include "PairingChannel.h"

#include "crypto/Sha256.h"
#include "records/Json.h"

#include <boost/json/serialize.hpp>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <stdexcept>
#include <sys/socket.h>
#include <unistd.h>

namespace pellmora::peer::pairing {

std::string socketFolder() {
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    // The runtime folder must be an absolute path; an unset or relative XDG_RUNTIME_DIR throws.
    if (runtime == nullptr || *runtime != '/') {
        throw std::runtime_error("XDG_RUNTIME_DIR names no runtime folder, so desktop-peer serve "
                                 "and desktop-peer pair cannot meet.");
    }
    return std::string(runtime) + "/pellmora-desktop-peer";
}

std::string socketPath(const std::string& historyPath) {
    // Making the path absolute and then weakly canonical gives relative paths and symlinked parent
    // folders the same string; a tail that does not exist is kept as written.
    const std::string history =
        std::filesystem::weakly_canonical(std::filesystem::absolute(historyPath)).string();
    const crypto::Sha256Digest digest = crypto::sha256(asBytes(history));
    std::string name;
    constexpr char hex[] = "0123456789abcdef";
    // The first 16 digest bytes become 32 lowercase hex characters, high nibble first.
    for (std::size_t i = 0; i < 16; ++i) {
        name += hex[digest[i] >> 4];
        name += hex[digest[i] & 0xF];
    }
    const std::string path = socketFolder() + "/" + name + ".socket";
    // `>=` leaves room for the terminating NUL that `addressOf` copies.
    if (path.size() >= sizeof(sockaddr_un::sun_path)) {
        throw std::runtime_error("The runtime folder's path is too long for the pairing socket " +
                                 path + ".");
    }
    return path;
}

sockaddr_un addressOf(const std::string& path) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // The terminating NUL is copied too. The length is not checked here, so callers must pass a
    // path that fits.
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    return address;
}

int connectTo(const std::string& path) {
    const int descriptor = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (descriptor < 0) {
        return -1;
    }
    const sockaddr_un address = addressOf(path);
    if (::connect(descriptor, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        // errno is saved across `close` so that the caller sees the error from `connect`.
        const int error = errno;
        ::close(descriptor);
        errno = error;
        return -1;
    }
    return descriptor;
}

std::string line(const boost::json::object& message) {
    return json::write(message) + "\n";
}

std::optional<boost::json::object> readLine(std::string_view text) {
    try {
        // Parse failures of type `json::JsonError` are swallowed, and a valid value that is not an
        // object is also refused, both as nothing.
        boost::json::value value = json::parse(text);
        if (value.is_object()) {
            return std::move(value.as_object());
        }
    } catch (const json::JsonError&) {
    }
    return std::nullopt;
}

} // namespace pellmora::peer::pairing
