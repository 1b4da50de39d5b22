#pragma once

#include "text/Sentence.h"

#include <exception>
#include <string>

namespace pellmora {

// Every failure the system detects itself. `message` is the complete English sentence (logs,
// the tests); `sentence()` is the same sentence as the catalogues' key and its parts, which
// the screens show in the user's language.
class VaultError : public std::exception, public text::Described {
public:
    // A sentence without variable parts: its text is its own key.
    explicit VaultError(std::string message)
        : text::Described(text::Sentence{message, {}})
        , message(std::move(message)) {}
    explicit VaultError(text::Sentence sentence)
        : text::Described(std::move(sentence))
        , message(this->sentence().english()) {}
    // A pattern with %1, %2, … and the parts filled into it.
    VaultError(std::string pattern, std::vector<std::string> arguments)
        : text::Described(text::Sentence{std::move(pattern), std::move(arguments)})
        , message(sentence().english()) {}
    const char* what() const noexcept override { return message.c_str(); }

    std::string message;
};

// The English text of any caught failure: a VaultError's sentence, or the platform's own
// description (JSON reader, file system, network, D-Bus). The screens show the same failure
// in the user's language through i18n::describe.
std::string userDescription(const std::exception& error);

} // namespace pellmora
