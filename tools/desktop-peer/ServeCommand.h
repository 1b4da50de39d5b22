#pragma once

#include <string>
#include <vector>

namespace pellmora::peer {

// `desktop-peer serve`: runs the sync side of the reference desktop peer until stopped.
// Returns the process exit code; errors go to standard error.
int runServeCommand(int argc, char** argv, const std::vector<std::string>& arguments);

} // namespace pellmora::peer
