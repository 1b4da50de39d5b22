#pragma once

#include <string>
#include <vector>

namespace pellmora::peer {

// `desktop-peer devices`: lists the paired devices of a history. `desktop-peer revoke`:
// forgets one for good (its key is gone; the device's next request is refused). Both work
// on the devices file, so they work while `serve` runs: it reads the file again before
// every request. Return the process exit code; errors go to standard error.
int runDevicesCommand(const std::vector<std::string>& arguments);
int runRevokeCommand(const std::vector<std::string>& arguments);
// The options of both, as `desktop-peer --help` and a refused command line print them.
const char* devicesUsage();

} // namespace pellmora::peer
