#pragma once

#include "passwords/GeneratorOptions.h"

#include <string>
#include <vector>

// New passwords and passphrases from the secure random source.
namespace pellmora::passwords {

// The classes of characters the options draw from, each as its characters: letters,
// digits, symbols, in that order, those chosen only, without look-alikes when asked.
std::vector<std::string> characterClasses(const GeneratorOptions& options);

// A new password or passphrase. Characters: `length` characters, each chosen uniformly from
// the union of the chosen classes, and at least one of every chosen class (a draw that misses
// one is discarded whole, so every such password is equally likely). Passphrase: `words`
// words chosen uniformly from the EFF's large list, joined by '-'. Choices are unbiased
// (rejection sampling over crypto::fillRandom). Fails with a VaultError for options that do
// not validate, and with CryptoError when the random source fails.
std::string generatePassword(const GeneratorOptions& options = {});

} // namespace pellmora::passwords
