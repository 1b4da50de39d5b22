#pragma once

#include <optional>
#include <string>

namespace pellmora::peer {

// The peer's passphrase: the first line of the file, or of standard input when no file is
// named. Never taken from the command line, where other users could read it.
std::string readPassphrase(const std::optional<std::string>& path);

} // namespace pellmora::peer
