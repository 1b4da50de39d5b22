#include "PassphraseInput.h"

#include "FileOutput.h"
#include "crypto/Wipe.h"

#include <iostream>

namespace pellmora::peer {

std::string readPassphrase(const std::optional<std::string>& path) {
    std::string text;
    if (path) {
        text = readTextFile(*path);
    } else {
        std::getline(std::cin, text);
    }
    std::string passphrase = text.substr(0, text.find_first_of("\r\n"));
    crypto::wipe(text);
    return passphrase;
}

} // namespace pellmora::peer
