#pragma once

#include <string>

// The folder of a file, for the writer and the erasure.
namespace pellmora::files {

// The folder holding `path`: "." for a bare name, "/" for an item at the root.
std::string folderOf(const std::string& path);

// Flushes the folder's entries to the disk, so that a rename or a removal in it survives a
// power cut. A failure throws FileError "<what> “<name of target>”: …".
void syncFolder(const std::string& folder, const std::string& target, const std::string& what);

} // namespace pellmora::files
