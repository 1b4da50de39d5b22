#pragma once

#include "files/FileError.h"

#include <string>

namespace pellmora::files {

// Erases the regular file at `path`: overwrites every byte with zeros in place, flushes them
// to the disk, closes the file, removes its name and flushes the folder. Every step is
// checked; the first that fails throws FileError ("Could not delete “export.csv”: the disk
// is read-only.") and leaves the file at its path. A folder, a link, a FIFO or a device is
// refused before anything is written ("…: it is not a regular file.").
//
// On a copy-on-write file system (btrfs, ZFS) or a flash disk that remaps its blocks, the
// old blocks may outlive the overwrite; removing the name is still certain.
void eraseFile(const std::string& path);

} // namespace pellmora::files
