// desktop-peer: a reference desktop peer. It writes backups as the desktop application
// does; tests and demos use it in the desktop's place.
#include "BackupCommand.h"

#include <iostream>
#include <string>
#include <vector>

int main(int argc, char** argv) {
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    if (!arguments.empty() && arguments[0] == "backup") {
        return pellmora::peer::runBackupCommand({arguments.begin() + 1, arguments.end()});
    }
    std::cerr << "usage: desktop-peer backup --help\n";
    return 2;
}
