/*
 * Makes new passwords. generatePassword validates the options and then takes passphrase or
 * character mode. characterClasses turns the options into one string per chosen class, which
 * characterPassword joins into a single alphabet and samples with RandomIndices. A draw that lacks
 * a class is wiped and thrown away. passphrase draws words from the compiled list the same way and
 * joins them with '-'.
 */
#include "passwords/PasswordGenerator.h"

#include "crypto/SecureRandom.h"
#include "crypto/Wipe.h"
#include "passwords/PassphraseWords.h"
#include "passwords/RandomIndices.h"

#include <algorithm>

namespace pellmora::passwords {

namespace {

// Removed from letters, digits and the full symbol set when look-alikes are avoided: letters drop
// from 52 to 48, digits from 10 to 8, and symbols from 32 to 28.
constexpr std::string_view lookAlikes = "Il1O0o|`'\"";

std::string withoutLookAlikes(std::string characters, bool avoid) {
    if (avoid) {
        std::erase_if(characters, [](char c) { return lookAlikes.find(c) != lookAlikes.npos; });
    }
    return characters;
}

bool holdsEveryClass(const std::string& password, const std::vector<std::string>& classes) {
    return std::ranges::all_of(classes, [&](const std::string& characters) {
        return password.find_first_of(characters) != std::string::npos;
    });
}

std::string characterPassword(const GeneratorOptions& options) {
    const std::vector<std::string> classes = characterClasses(options);
    std::string alphabet;
    for (const std::string& characters : classes) {
        alphabet += characters;
    }
    RandomIndices random(crypto::fillRandom);
    for (;;) {
        // Each round fills a fresh buffer. A draw can only hold every class when length is at
        // least the number of classes.
        std::string password(static_cast<std::size_t>(options.length), '\0');
        for (char& character : password) {
            character = alphabet[random.below(alphabet.size())];
        }
        if (holdsEveryClass(password, classes)) {
            return password;
        }
        // The rejected draw was a candidate password, so it is wiped before it is dropped.
        crypto::wipe(password);
    }
}

std::string passphrase(const GeneratorOptions& options) {
    const auto words = passphraseWords();
    RandomIndices random(crypto::fillRandom);
    std::string phrase;
    // Ten bytes per word covers nine letters and a hyphen, so six words reserve 60 bytes.
    phrase.reserve(static_cast<std::size_t>(options.words) * 10); // no copy left behind growing
    for (int i = 0; i < options.words; ++i) {
        if (i > 0) {
            phrase += '-';
        }
        phrase += words[random.below(words.size())];
    }
    return phrase;
}

} // namespace

std::vector<std::string> characterClasses(const GeneratorOptions& options) {
    std::vector<std::string> classes;
    if (options.letters) {
        classes.push_back(withoutLookAlikes("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz",
                                            options.avoidLookAlikes));
    }
    if (options.digits) {
        classes.push_back(withoutLookAlikes("0123456789", options.avoidLookAlikes));
    }
    if (options.symbols == Symbols::basic) {
        classes.emplace_back("+/");
    } else if (options.symbols == Symbols::all) {
        classes.push_back(
            withoutLookAlikes("!\"#$%&'()*+,-./:;<=>?@[\\]^_`{|}~", options.avoidLookAlikes));
    }
    return classes;
}

std::string generatePassword(const GeneratorOptions& options) {
    validate(options);
    // validate runs first, so bad options fail before any random bytes are fetched.
    return options.mode == GeneratorMode::passphrase ? passphrase(options)
                                                     : characterPassword(options);
}

} // namespace pellmora::passwords
