#pragma once

#include "crypto/Wipe.h"

#include <optional>
#include <string>

namespace pellmora::peer {

// Wipes a text when it goes out of scope.
struct Wiping {
    std::string& text;
    ~Wiping() { crypto::wipe(text); }
};

// The peer's passphrase: the first line of the file, or of standard input when no file is
// named. Never taken from the command line, where other users could read it. Like ssh with
// a private key, a file that is not the user's own, or that group or others may use, is
// refused before it is read (files::FileError with a sentence that says how to fix it).
std::string readPassphrase(const std::optional<std::string>& path);

// Reads the passphrase, gives it to `use` and wipes it, whether `use` returns or throws.
template <typename Use> auto withPassphrase(const std::optional<std::string>& path, Use&& use) {
    std::string passphrase = readPassphrase(path);
    const Wiping wiping{passphrase};
    return use(static_cast<const std::string&>(passphrase));
}

} // namespace pellmora::peer
