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

int main(int argc, char** argv) {
    // Before any passphrase or key exists in this process: every command holds some.
    pellmora::crypto::hardenProcess("desktop-peer");
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    const std::vector<std::string> rest =
        arguments.empty() ? arguments
                          : std::vector<std::string>(arguments.begin() + 1, arguments.end());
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
                 "DEVICE ...\n";
    return 2;
}
