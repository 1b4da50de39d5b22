#pragma once

#include <string>
#include <vector>

namespace pellmora::peer {

// `desktop-peer pair --history FILE`: asks the running `serve` of that history for a
// one-time pairing code over the pairing channel, shows it on this terminal only, waits for
// the one device that uses it, and asks here whether to pair with it. Returns the process
// exit code: 0 once paired, 1 when the pairing did not happen, 2 for a wrong command line.
int runPairCommand(const std::vector<std::string>& arguments);
const char* pairUsage();

} // namespace pellmora::peer
