#include "passwords/PasswordStrength.h"

#include "crypto/Wipe.h"
#include "text/Sentence.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>
#include <zxcvbn.h>

namespace pellmora::passwords {

namespace {

// The length of the well-formed UTF-8 sequence at the start of `text`, or 0.
std::size_t sequenceLength(std::string_view text) {
    const auto lead = static_cast<unsigned char>(text[0]);
    const std::size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 0;
    if (length == 0 || lead > 0xF4 || text.size() < length) {
        return 0;
    }
    for (std::size_t i = 1; i < length; ++i) {
        if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) {
            return 0;
        }
    }
    return length;
}

// The text as zxcvbn should see it: ASCII unchanged, every other character (and every stray
// byte) as one byte above 0x7F, which zxcvbn counts as one character of its widest class; the
// same character always gives the same byte, so repeats are still seen. A NUL, which would
// end the text for the C library, becomes such a byte too.
std::string oneBytePerCharacter(std::string_view text) {
    std::string mapped;
    mapped.reserve(text.size());
    while (!text.empty()) {
        const auto byte = static_cast<unsigned char>(text[0]);
        if (byte != 0 && byte < 0x80) {
            mapped.push_back(text[0]);
            text.remove_prefix(1);
            continue;
        }
        const std::size_t length = byte == 0 ? 0 : sequenceLength(text);
        unsigned sum = 0;
        for (std::size_t i = 0; i < std::max<std::size_t>(length, 1); ++i) {
            sum = sum * 31 + static_cast<unsigned char>(text[i]);
        }
        mapped.push_back(static_cast<char>(0x80 | (sum & 0x7F)));
        text.remove_prefix(std::max<std::size_t>(length, 1));
    }
    return mapped;
}

int scoreOf(double bits) {
    // zxcvbn's guesses_to_score, with its margin of 5 guesses above each threshold.
    const double guesses = std::exp2(bits);
    constexpr double margin = 5;
    constexpr std::array<double, 4> thresholds = {1e3, 1e6, 1e8, 1e10};
    int score = 0;
    for (const double threshold : thresholds) {
        if (guesses >= threshold + margin) {
            ++score;
        }
    }
    return score;
}

} // namespace

// Debian builds zxcvbn-c with its dictionary compiled in (USE_DICT_FILE unset): ZxcvbnInit is
// a macro that does nothing and no dictionary file is read, so there is nothing to set up.
Strength passwordStrength(std::string_view password, std::span<const std::string> userWords) {
    std::string mapped = oneBytePerCharacter(password);
    std::vector<std::string> words;
    std::vector<const char*> dictionary;
    words.reserve(userWords.size());
    for (const std::string& word : userWords) {
        if (!word.empty()) {
            words.push_back(oneBytePerCharacter(word));
            dictionary.push_back(words.back().c_str());
        }
    }
    dictionary.push_back(nullptr);
    const double bits = ZxcvbnMatch(mapped.c_str(), dictionary.data(), nullptr);
    crypto::wipe(mapped);
    return {bits, scoreOf(bits)};
}

std::string_view strengthLabel(int score) {
    static constexpr std::array<std::string_view, 5> labels = {
        QT_TRANSLATE_NOOP("pellmora::core", "Very weak"),
        QT_TRANSLATE_NOOP("pellmora::core", "Weak"), QT_TRANSLATE_NOOP("pellmora::core", "Fair"),
        QT_TRANSLATE_NOOP("pellmora::core", "Strong"),
        QT_TRANSLATE_NOOP("pellmora::core", "Very strong")};
    return labels[static_cast<std::size_t>(std::clamp(score, 0, 4))];
}

} // namespace pellmora::passwords
