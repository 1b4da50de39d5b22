#pragma once

#include "files/FileError.h"

#include <string>
#include <string_view>
#include <vector>

// The copies that file-sync tools make of a file when two machines changed it before they
// could exchange it: the tool keeps one version under the file's name and puts the other
// beside it under a name of its own. For "personal-vault.json":
//
//   Syncthing            personal-vault.sync-conflict-20261217-101010-ABCDEFG.json
//   Nextcloud, ownCloud  personal-vault (conflicted copy 2026-12-17 101010).json
//   Dropbox              personal-vault (Name's conflicted copy 2026-12-17).json
//                        personal-vault (Name's conflicted copy 2026-12-17) (1).json
//   ownCloud (older)     personal-vault_conflict-20261217-101010.json
//   Seafile              personal-vault (SFConflict name@example.com 2026-12-17-10-10-10).json
namespace pellmora::files {

// Whether `name` is one of those copies of a file named `target` (both plain file names).
bool isConflictCopyName(std::string_view name, std::string_view target);

// The regular files in the folder of `target` whose names mark them as its conflict copies,
// as paths in that folder, sorted by name. A folder that cannot be read has none.
std::vector<std::string> conflictCopiesOf(const std::string& target);

// The folder beside a vault where merged copies are kept.
inline constexpr const char* keptCopiesFolder = "Merged copies";

// Moves the file at `copy` into the folder `kept` (created 0700 when missing), under its
// own name or, when that is taken there, with " (2)", " (3)", … before its extension. Never
// replaces, never deletes; both folders are flushed. Returns the new path. Throws FileError
// ("Could not move “…”: …") and leaves the copy where it was.
std::string moveIntoFolder(const std::string& copy, const std::string& kept);

} // namespace pellmora::files
