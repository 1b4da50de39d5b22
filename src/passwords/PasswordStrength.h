#pragma once

#include <span>
#include <string>
#include <string_view>

// How hard a password is to guess, estimated offline by zxcvbn (libzxcvbn).
namespace pellmora::passwords {

struct Strength {
    double bits = 0; // zxcvbn's estimate: about 2^bits guesses find the password
    int score = 0;   // 0 (very weak) to 4 (very strong)
};

// zxcvbn's estimate of `password`, scored as zxcvbn scores guesses: below 10^3 gives 0,
// below 10^6 gives 1, below 10^8 gives 2, below 10^10 gives 3, anything more 4. `userWords`
// (the login's title, user name, website) count as the most likely words of all, so a
// password built on them scores low. zxcvbn weighs one byte as one character, which would
// count a non-ASCII letter two to four times: each such letter is weighed once instead. Safe
// on any thread: the library keeps no state between calls.
Strength passwordStrength(std::string_view password, std::span<const std::string> userWords = {});

// The score in words: "Very weak", "Weak", "Fair", "Strong", "Very strong".
std::string_view strengthLabel(int score);

} // namespace pellmora::passwords
