#pragma once

#include <filesystem>
#include <string_view>

namespace pellmora::peer {

// Writes `contents` to `path` atomically: a private (0600) temporary file in the same
// folder, flushed to disk, then renamed over the target. Throws std::system_error.
void writeFileAtomically(const std::filesystem::path& path, std::string_view contents);

// Reads a whole text file. Throws std::system_error.
std::string readTextFile(const std::filesystem::path& path);

} // namespace pellmora::peer
