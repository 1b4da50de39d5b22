#include "passwords/PasswordGenerator.h"
#include "passwords/PasswordStrength.h"

#include <array>
#include <gtest/gtest.h>
#include <ostream>
#include <thread>
#include <vector>

using namespace pellmora;
using namespace pellmora::passwords;

namespace {

struct StrengthCase {
    const char* name;
    const char* password;
    int score;
};

void PrintTo(const StrengthCase& row, std::ostream* out) {
    *out << row.name;
}

class KnownPasswords : public ::testing::TestWithParam<StrengthCase> {};

// Known weak and strong passwords, one or more for each score. zxcvbn finds the dictionary
// words, keyboard rows, years and substitutions in the weak ones.
INSTANTIATE_TEST_SUITE_P(
    Scores, KnownPasswords,
    ::testing::Values(StrengthCase{"Empty", "", 0}, StrengthCase{"Password", "password", 0},
                      StrengthCase{"Substituted", "P@ssw0rd", 0},
                      StrengthCase{"WordAndDigits", "monkey99", 0},
                      StrengthCase{"KeyboardRow", "qwertyuiop", 1},
                      StrengthCase{"SeasonAndYear", "Summer2023!", 1},
                      StrengthCase{"OneRareWord", "Pellmora", 2},
                      StrengthCase{"TwoWords", "kettle-ribbon", 3},
                      StrengthCase{"ThreeWords", "blue-horse-lamp", 4},
                      StrengthCase{"Generated", "kX9+vQ2/aZ7mNp4rT8wY1bC6dE3fG5hJ", 4}),
    [](const ::testing::TestParamInfo<StrengthCase>& info) { return info.param.name; });

TEST_P(KnownPasswords, ScoreAsZxcvbnDoes) {
    const StrengthCase& row = GetParam();
    const Strength strength = passwordStrength(row.password);
    EXPECT_EQ(strength.score, row.score) << strength.bits << " bits";
}

TEST(Strength, ScoresHaveTheirLabels) {
    EXPECT_EQ(strengthLabel(0), "Very weak");
    EXPECT_EQ(strengthLabel(1), "Weak");
    EXPECT_EQ(strengthLabel(2), "Fair");
    EXPECT_EQ(strengthLabel(3), "Strong");
    EXPECT_EQ(strengthLabel(4), "Very strong");
}

TEST(Strength, EveryDefaultPasswordIsVeryStrong) {
    for (int i = 0; i < 50; ++i) {
        EXPECT_EQ(passwordStrength(generatePassword()).score, 4);
    }
}

// A password made of the login's own title or user name is among the first guesses.
TEST(Strength, TheLoginsOwnWordsCountAsGuessable) {
    const Strength alone = passwordStrength("Quillfeather2024");
    const std::array<std::string, 2> words = {"Quillfeather", "jo@example.com"};
    const Strength withWords = passwordStrength("Quillfeather2024", words);
    EXPECT_LT(withWords.bits, alone.bits - 20);
    EXPECT_LE(withWords.score, 1);
    const std::array<std::string, 1> empty = {""};
    EXPECT_EQ(passwordStrength("Quillfeather2024", empty).bits, alone.bits);
}

// zxcvbn counts bytes: "пароль" (the Russian "password", 12 bytes) would be 12 characters of
// its widest class, about 80 bits. Counted once per letter it is 6 such characters.
TEST(Strength, ALetterOutsideAsciiCountsOnce) {
    const Strength russian = passwordStrength("пароль");
    EXPECT_LT(russian.bits, 45);
    EXPECT_GT(russian.bits, 30);
    EXPECT_LE(passwordStrength("яяяяяяяяяяяя").score, 1);
    // A NUL would end the text for the library; the characters after it still count.
    EXPECT_GT(passwordStrength(std::string("a\0kX9+vQ2/aZ7mNp4rT8", 20)).bits,
              passwordStrength("a").bits + 50);
}

// The library keeps no state between calls: estimates made on many threads at once equal
// those made one at a time.
TEST(Strength, EstimatesOnManyThreadsAgreeWithOneThread) {
    const std::vector<std::string> passwords = {"password", "kettle-ribbon", "Summer2023!",
                                                "kX9+vQ2/aZ7mNp4rT8wY1bC6dE3fG5hJ", "пароль"};
    std::vector<double> expected;
    for (const std::string& password : passwords) {
        expected.push_back(passwordStrength(password).bits);
    }
    std::vector<int> mismatches(8, 0);
    std::vector<std::thread> threads;
    for (std::size_t t = 0; t < mismatches.size(); ++t) {
        threads.emplace_back([&, t] {
            for (int round = 0; round < 200; ++round) {
                const std::size_t i = (t + static_cast<std::size_t>(round)) % passwords.size();
                mismatches[t] += passwordStrength(passwords[i]).bits != expected[i] ? 1 : 0;
            }
        });
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
    for (const int count : mismatches) {
        EXPECT_EQ(count, 0);
    }
}

} // namespace
