// desktop-peer: a reference desktop peer. It writes backups as the desktop application
// does and serves desktop sync; tests and demos use it in the desktop's place.
#include "BackupCommand.h"
#include "DevicesCommand.h"
#include "PairCommand.h"
#include "ServeCommand.h"
#include "crypto/ProcessHardening.h"

#include <iostream>
#include <string>
#include <vector>

namespace {

constexpr const char* overview =
    "desktop-peer: the reference desktop peer of Pellmora. It writes desktop backups and\n"
    "serves desktop sync to the devices paired with it on the local network.\n"
    "\n";

// Every command's options on standard output; the manual page (desktop-peer(1)) says more.
int printHelp() {
    std::cout << overview << pellmora::peer::backupUsage() << '\n'
              << pellmora::peer::serveUsage() << '\n'
              << pellmora::peer::pairUsage() << '\n'
              << pellmora::peer::devicesUsage() << std::flush;
    return std::cout ? 0 : 1;
}

} // namespace

int main(int argc, char** argv) {
    // Before any passphrase or key exists in this process: every command holds some.
    pellmora::crypto::hardenProcess("desktop-peer");
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    const std::vector<std::string> rest =
        arguments.empty() ? arguments
                          : std::vector<std::string>(arguments.begin() + 1, arguments.end());
    if (arguments.size() == 1 && (arguments[0] == "--help" || arguments[0] == "-h")) {
        return printHelp();
    }
    if (!arguments.empty() && arguments[0] == "backup") {
        return pellmora::peer::runBackupCommand(rest);
    }
    if (!arguments.empty() && arguments[0] == "serve") {
        return pellmora::peer::runServeCommand(argc, argv, rest);
    }
    if (!arguments.empty() && arguments[0] == "pair") {
        return pellmora::peer::runPairCommand(rest);
    }
    if (!arguments.empty() && arguments[0] == "devices") {
        return pellmora::peer::runDevicesCommand(rest);
    }
    if (!arguments.empty() && arguments[0] == "revoke") {
        return pellmora::peer::runRevokeCommand(rest);
    }
    std::cerr << "usage: desktop-peer backup ... | serve ... | pair ... | devices ... | revoke "
                 "DEVICE ...\n"
                 "       desktop-peer --help\n";
    return 2;
}
