#pragma once

#include <exception>
#include <string>

namespace pellmora {

// Every failure the system detects itself. `message` is a complete sentence that the
// screens show unchanged.
class VaultError : public std::exception {
public:
    explicit VaultError(std::string message)
        : message(std::move(message)) {}
    const char* what() const noexcept override { return message.c_str(); }

    std::string message;
};

// The text shown to the user for any caught failure: a VaultError's sentence, or the
// platform's own description (JSON reader, file system, network, D-Bus).
std::string userDescription(const std::exception& error);

} // namespace pellmora
