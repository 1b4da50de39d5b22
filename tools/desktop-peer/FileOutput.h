#pragma once

#include <filesystem>
#include <string_view>

namespace pellmora::peer {

// Writes `contents` to `path` through the application's atomic writer: a private (0600)
// temporary file in the same folder, flushed to disk, renamed over the target, the folder
// flushed. Throws files::FileError; the old file then stays as it was.
void writeFileAtomically(const std::filesystem::path& path, std::string_view contents);

// Reads a whole regular file of at most 40 MiB from one open descriptor. Throws
// files::FileError.
std::string readTextFile(const std::filesystem::path& path);

} // namespace pellmora::peer
