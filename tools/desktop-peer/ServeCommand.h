#pragma once

#include <string>
#include <vector>

namespace pellmora::peer {

// `desktop-peer serve`: runs the sync side of the reference desktop peer until stopped.
// Returns the process exit code; errors go to standard error.
int runServeCommand(int argc, char** argv, const std::vector<std::string>& arguments);
// Its options, as `desktop-peer --help` and a refused command line print them.
const char* serveUsage();

} // namespace pellmora::peer
