#pragma once

#include "text/Sentence.h"

#include <optional>
#include <string>
#include <string_view>

// What the password generator is asked for: a plain value the screens keep and the settings
// remember in a short text.
namespace pellmora::passwords {

enum class GeneratorMode {
    characters, // `length` characters from the chosen classes
    passphrase, // `words` words of the EFF's large list, joined by hyphens
};

enum class Symbols {
    none,
    basic, // '+' and '/', the two of the standard base64 alphabet
    all,   // every ASCII punctuation character: !"#$%&'()*+,-./:;<=>?@[\]^_`{|}~
};

inline constexpr int shortestLength = 8;
inline constexpr int longestLength = 128;
inline constexpr int fewestWords = 4;
inline constexpr int mostWords = 10;

// The defaults are the editor's password since the first version: 32 characters from
// A–Z, a–z, 0–9, '+' and '/'.
struct GeneratorOptions {
    GeneratorMode mode = GeneratorMode::characters;
    int length = 32;
    bool letters = true; // A–Z and a–z
    bool digits = true;  // 0–9
    Symbols symbols = Symbols::basic;
    bool avoidLookAlikes = false; // leave out I l 1 O 0 o | ` ' "
    int words = 6;

    bool operator==(const GeneratorOptions&) const = default;
};

inline constexpr const char* badLengthMessage =
    QT_TRANSLATE_NOOP("pellmora::core", "Choose a length from 8 to 128 characters.");
inline constexpr const char* noClassMessage =
    QT_TRANSLATE_NOOP("pellmora::core", "Choose letters, digits or symbols.");
inline constexpr const char* badWordCountMessage =
    QT_TRANSLATE_NOOP("pellmora::core", "Choose from 4 to 10 words.");

// Fails with a VaultError (one of the sentences above) when the options ask for what the
// generator cannot make: a length or word count out of range, or characters of no class.
void validate(const GeneratorOptions& options);

// The options as one short line for the settings, every field named:
// "mode=characters;length=32;letters=yes;digits=yes;symbols=basic;lookalikes=keep;words=6".
std::string toSettingsText(const GeneratorOptions& options);

// Reads that line back. A field left out keeps its default and an unknown field is passed
// over (a later version may add some); a value that is not understood, or options that do
// not validate, give nothing, and the caller starts from the defaults.
std::optional<GeneratorOptions> fromSettingsText(std::string_view text);

} // namespace pellmora::passwords
