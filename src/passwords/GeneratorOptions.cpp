/*
 * Checks generator options and carries them to and from the settings line. toSettingsText writes
 * every field as name=value, joined by ';'. fromSettingsText starts from the defaults, applies
 * each pair through readField, then validates the result once as each mode, so a line is kept only
 * when both its length settings and its word count are usable.
 */
#include "passwords/GeneratorOptions.h"

#include "records/VaultError.h"

#include <algorithm>
#include <charconv>

namespace pellmora::passwords {

namespace {

std::string_view yesNo(bool value) {
    return value ? "yes" : "no";
}

std::string_view symbolsName(Symbols symbols) {
    switch (symbols) {
    case Symbols::none:
        return "none";
    case Symbols::basic:
        return "basic";
    case Symbols::all:
        return "all";
    }
    // A value outside the enumeration is written as "basic".
    return "basic";
}

std::optional<bool> readYesNo(std::string_view text) {
    if (text == "yes") {
        return true;
    }
    if (text == "no") {
        return false;
    }
    return std::nullopt;
}

std::optional<int> readNumber(std::string_view text) {
    int number = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
    // from_chars does not accept a leading '+' or space, and the end check refuses trailing text.
    // So "32" reads and "32x" does not, while "-5" reads here and is left for validate to refuse.
    if (text.empty() || error != std::errc{} || end != text.data() + text.size()) {
        return std::nullopt;
    }
    return number;
}

// Sets the field `name` from `value`; false when the value is not one the field takes.
bool readField(GeneratorOptions& options, std::string_view name, std::string_view value) {
    // A name matched by no branch below falls through to true, so the field is passed over.
    if (name == "mode") {
        if (value != "characters" && value != "passphrase") {
            return false;
        }
        options.mode =
            value == "passphrase" ? GeneratorMode::passphrase : GeneratorMode::characters;
    } else if (name == "length" || name == "words") {
        const std::optional<int> number = readNumber(value);
        if (!number) {
            return false;
        }
        (name == "length" ? options.length : options.words) = *number;
    } else if (name == "letters" || name == "digits") {
        const std::optional<bool> flag = readYesNo(value);
        if (!flag) {
            return false;
        }
        (name == "letters" ? options.letters : options.digits) = *flag;
    } else if (name == "symbols") {
        // symbolsName serves as the projection, so reading accepts exactly the names
        // toSettingsText writes.
        const auto known = {Symbols::none, Symbols::basic, Symbols::all};
        const auto found = std::ranges::find(known, value, symbolsName);
        if (found == known.end()) {
            return false;
        }
        options.symbols = *found;
    } else if (name == "lookalikes") {
        if (value != "keep" && value != "avoid") {
            return false;
        }
        options.avoidLookAlikes = value == "avoid";
    }
    return true;
}

} // namespace

void validate(const GeneratorOptions& options) {
    // A passphrase is checked only for its word count; length and classes matter only in character
    // mode.
    if (options.mode == GeneratorMode::passphrase) {
        if (options.words < fewestWords || options.words > mostWords) {
            throw VaultError(badWordCountMessage);
        }
        return;
    }
    if (options.length < shortestLength || options.length > longestLength) {
        throw VaultError(badLengthMessage);
    }
    // With letters and digits off and no symbols, there is nothing to draw characters from.
    if (!options.letters && !options.digits && options.symbols == Symbols::none) {
        throw VaultError(noClassMessage);
    }
}

std::string toSettingsText(const GeneratorOptions& options) {
    std::string text = "mode=";
    text += options.mode == GeneratorMode::passphrase ? "passphrase" : "characters";
    text += ";length=" + std::to_string(options.length);
    text += ";letters=" + std::string(yesNo(options.letters));
    text += ";digits=" + std::string(yesNo(options.digits));
    text += ";symbols=" + std::string(symbolsName(options.symbols));
    text += options.avoidLookAlikes ? ";lookalikes=avoid" : ";lookalikes=keep";
    text += ";words=" + std::to_string(options.words);
    return text;
}

std::optional<GeneratorOptions> fromSettingsText(std::string_view text) {
    GeneratorOptions options;
    while (!text.empty()) {
        // A trailing ';' simply ends the loop. An empty field between two ';' has no '=', so it
        // fails the whole line.
        const std::size_t end = std::min(text.find(';'), text.size());
        const std::string_view field = text.substr(0, end);
        text.remove_prefix(std::min(end + 1, text.size()));
        const std::size_t equals = field.find('=');
        if (equals == std::string_view::npos ||
            !readField(options, field.substr(0, equals), field.substr(equals + 1))) {
            return std::nullopt;
        }
    }
    // Both halves are kept whichever mode is chosen, so each must be usable on its own.
    GeneratorOptions characters = options;
    characters.mode = GeneratorMode::characters;
    GeneratorOptions passphrase = options;
    passphrase.mode = GeneratorMode::passphrase;
    // "mode=passphrase;length=4" parses, but the characters half fails its length check, so
    // nothing is returned even though a passphrase would not use the length.
    try {
        validate(characters);
        validate(passphrase);
    } catch (const VaultError&) {
        return std::nullopt;
    }
    return options;
}

} // namespace pellmora::passwords
