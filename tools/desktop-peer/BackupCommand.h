#pragma once

#include <string>
#include <vector>

namespace pellmora::peer {

// `desktop-peer backup`: writes a backup as the desktop application does. Returns the
// process exit code; errors go to standard error.
int runBackupCommand(const std::vector<std::string>& arguments);
// Its options, as `desktop-peer --help` and a refused command line print them.
const char* backupUsage();

} // namespace pellmora::peer
