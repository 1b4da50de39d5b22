#pragma once

#include <cstddef>
#include <span>
#include <string_view>

namespace pellmora::passwords {

// The EFF's large word list (wordlists/eff_large_wordlist.txt, CC BY 3.0 US): one word for
// each roll of five dice, so each word of a passphrase adds log2(7776) ≈ 12.9 bits.
inline constexpr std::size_t passphraseWordCount = 7776;

// The words in the list's order, compiled into the program.
std::span<const std::string_view, passphraseWordCount> passphraseWords();

} // namespace pellmora::passwords
