#pragma once

#include <exception>
#include <string>

namespace pellmora::cli {

// The command line was used wrongly (an unknown command or option, a missing or extra
// argument, a value that is not one the option takes): the program ends with status 2.
// Every other failure ends it with status 1.
class UsageError : public std::exception {
public:
    explicit UsageError(std::string message)
        : message(std::move(message)) {}
    const char* what() const noexcept override { return message.c_str(); }

    std::string message;
};

} // namespace pellmora::cli
