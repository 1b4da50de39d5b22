#pragma once

#include <string>

namespace pellmora::files {

// The item a path stands for once its symbolic links are followed: `path` itself when it is
// no link, otherwise the end of its chain of links, which may not exist (yet). Relative
// links are read from the folder of the link that holds them, and the folder of the result
// is made canonical (realpath) when it exists. A save writes there, so the links stay
// links and whatever they point into (a synced folder) receives the new content.
//
// More than 40 links in a row fail as the kernel's own limit does; a failure throws
// FileError "<what> “<name of path>”: …".
std::string finalTarget(const std::string& path, const std::string& what);

} // namespace pellmora::files
