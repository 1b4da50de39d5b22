#pragma once

#include "files/FileError.h"

#include <string>

namespace pellmora::files {

// Erases the regular file at `path`: overwrites every byte with zeros in place, flushes them
// to the disk, closes the file, removes its name and flushes the folder. Every step is
// checked; the first that fails throws FileError ("Could not delete “export.csv”: the disk
// is read-only.") and leaves the file at its path. When only the removal failed, the
// sentence adds that the contents are already gone. Refused before anything is written:
// a symbolic link ("“export.csv” is a link, not the export itself."), a file with other
// names (hard links), whose contents the other names would lose without a word ("“export.csv”
// has other names; delete it in your file manager."), and a folder, a FIFO or a device
// ("Could not delete “export.csv”: it is not a regular file.").
//
// On a copy-on-write file system (btrfs, ZFS) or a flash disk that remaps its blocks, the
// old blocks may outlive the overwrite; removing the name is still certain.
void eraseFile(const std::string& path);

} // namespace pellmora::files
