#include "passwords/PassphraseWords.h"
#include "passwords/PasswordGenerator.h"
#include "records/VaultError.h"

#include <algorithm>
#include <fstream>
#include <gtest/gtest.h>
#include <map>
#include <ostream>
#include <set>
#include <sstream>

using namespace pellmora;
using namespace pellmora::passwords;

namespace {

constexpr std::string_view base64Alphabet =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

bool onlyFrom(std::string_view text, std::string_view alphabet) {
    return text.find_first_not_of(alphabet) == std::string_view::npos;
}

// The editor's password since the first version: 32 characters of the base64 alphabet.
TEST(Generator, TheDefaultIsThirtyTwoCharactersOfTheBase64Alphabet) {
    const GeneratorOptions defaults;
    EXPECT_EQ(defaults.mode, GeneratorMode::characters);
    std::set<std::string> seen;
    for (int i = 0; i < 200; ++i) {
        const std::string password = generatePassword();
        EXPECT_EQ(password.size(), 32u);
        EXPECT_TRUE(onlyFrom(password, base64Alphabet)) << password;
        seen.insert(password);
    }
    EXPECT_EQ(seen.size(), 200u);
}

// Within each class every character turns up about as often as any other. (Across classes
// they cannot: passwords without a digit or a symbol are drawn again, which makes '+' and '/'
// more frequent than a letter.) 64,000 characters give each letter and digit about 980 and
// each symbol about 1,580; one standard deviation is about 40 at most, so a correct generator
// stays within a fifth of its class's mean with a chance of failing far below one in a
// billion. A generator that favoured part of a class, or never reached its end, fails here.
TEST(Generator, CharactersAreChosenEvenlyWithinEachClass) {
    std::map<char, int> counts;
    for (int i = 0; i < 2000; ++i) {
        for (const char c : generatePassword()) {
            ++counts[c];
        }
    }
    ASSERT_EQ(counts.size(), base64Alphabet.size());
    for (const std::string_view group :
         {base64Alphabet.substr(0, 52), base64Alphabet.substr(52, 10),
          base64Alphabet.substr(62, 2)}) {
        double mean = 0;
        for (const char c : group) {
            mean += counts[c];
        }
        mean /= static_cast<double>(group.size());
        for (const char c : group) {
            EXPECT_GT(counts[c], mean * 0.8) << c;
            EXPECT_LT(counts[c], mean * 1.2) << c;
        }
    }
}

struct OptionsCase {
    const char* name;
    GeneratorOptions options;
    std::vector<std::string> classes;
};

void PrintTo(const OptionsCase& row, std::ostream* out) {
    *out << row.name;
}

GeneratorOptions characters(int length, bool letters, bool digits, Symbols symbols,
                            bool avoidLookAlikes = false) {
    GeneratorOptions options;
    options.length = length;
    options.letters = letters;
    options.digits = digits;
    options.symbols = symbols;
    options.avoidLookAlikes = avoidLookAlikes;
    return options;
}

const std::string letters = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
const std::string plainLetters = "ABCDEFGHJKLMNPQRSTUVWXYZabcdefghijkmnpqrstuvwxyz";
const std::string allSymbols = "!\"#$%&'()*+,-./:;<=>?@[\\]^_`{|}~";

class GeneratorClasses : public ::testing::TestWithParam<OptionsCase> {};

INSTANTIATE_TEST_SUITE_P(
    Options, GeneratorClasses,
    ::testing::Values(
        OptionsCase{"Default", {}, {letters, "0123456789", "+/"}},
        OptionsCase{"ShortestWithEveryClass",
                    characters(8, true, true, Symbols::all),
                    {letters, "0123456789", allSymbols}},
        OptionsCase{"LongestLettersOnly", characters(128, true, false, Symbols::none), {letters}},
        OptionsCase{"DigitsOnly", characters(12, false, true, Symbols::none), {"0123456789"}},
        OptionsCase{"BasicSymbolsOnly", characters(8, false, false, Symbols::basic), {"+/"}},
        OptionsCase{"NoLookAlikes",
                    characters(20, true, true, Symbols::all, true),
                    {plainLetters, "23456789", "!#$%&()*+,-./:;<=>?@[\\]^_{}~"}}),
    [](const ::testing::TestParamInfo<OptionsCase>& info) { return info.param.name; });

TEST_P(GeneratorClasses, HaveLengthAndEveryClass) {
    const OptionsCase& row = GetParam();
    EXPECT_EQ(characterClasses(row.options), row.classes);
    std::string alphabet;
    for (const std::string& characters : row.classes) {
        alphabet += characters;
    }
    // The shortest passwords with three classes miss one class in most draws; each must
    // still hold all of them.
    for (int i = 0; i < 300; ++i) {
        const std::string password = generatePassword(row.options);
        ASSERT_EQ(password.size(), static_cast<std::size_t>(row.options.length));
        EXPECT_TRUE(onlyFrom(password, alphabet)) << password;
        for (const std::string& characters : row.classes) {
            EXPECT_NE(password.find_first_of(characters), std::string::npos) << password;
        }
    }
}

TEST(Generator, OptionsItCannotHonourAreRefused) {
    const auto refusal = [](const GeneratorOptions& options) {
        try {
            generatePassword(options);
        } catch (const VaultError& error) {
            return error.message;
        }
        return std::string("generated");
    };
    EXPECT_EQ(refusal(characters(7, true, true, Symbols::basic)), badLengthMessage);
    EXPECT_EQ(refusal(characters(129, true, true, Symbols::basic)), badLengthMessage);
    EXPECT_EQ(refusal(characters(32, false, false, Symbols::none)), noClassMessage);
    GeneratorOptions phrase;
    phrase.mode = GeneratorMode::passphrase;
    phrase.words = 3;
    EXPECT_EQ(refusal(phrase), badWordCountMessage);
    phrase.words = 11;
    EXPECT_EQ(refusal(phrase), badWordCountMessage);
}

std::vector<std::string> split(const std::string& text, char separator) {
    std::vector<std::string> parts;
    std::stringstream stream(text);
    for (std::string part; std::getline(stream, part, separator);) {
        parts.push_back(part);
    }
    return parts;
}

// Passphrase words are joined by '-', and four words of the list have a hyphen of their
// own; finding every word of a phrase in the list, longest first, tells them apart.
std::vector<std::string> wordsOf(const std::string& phrase) {
    const auto list = passphraseWords();
    const std::set<std::string_view> known(list.begin(), list.end());
    std::vector<std::string> words;
    const std::vector<std::string> parts = split(phrase, '-');
    for (std::size_t i = 0; i < parts.size(); ++i) {
        if (i + 1 < parts.size() && known.contains(parts[i] + "-" + parts[i + 1])) {
            words.push_back(parts[i] + "-" + parts[i + 1]);
            ++i;
        } else {
            words.push_back(parts[i]);
        }
    }
    return words;
}

TEST(Generator, PassphrasesAreWordsOfTheListAndUseAllOfIt) {
    const auto list = passphraseWords();
    const std::set<std::string_view> known(list.begin(), list.end());
    GeneratorOptions options;
    options.mode = GeneratorMode::passphrase;
    for (const int count : {fewestWords, 6, mostWords}) {
        options.words = count;
        const std::vector<std::string> words = wordsOf(generatePassword(options));
        ASSERT_EQ(words.size(), static_cast<std::size_t>(count));
        for (const std::string& word : words) {
            EXPECT_TRUE(known.contains(word)) << word;
        }
    }
    // 20,000 words: about half from each half of the list (one standard deviation is 71
    // words), so a choice confined to part of the list fails.
    options.words = mostWords;
    int firstHalf = 0;
    int total = 0;
    const std::string_view middle = list[list.size() / 2];
    for (int i = 0; i < 2000; ++i) {
        for (const std::string& word : wordsOf(generatePassword(options))) {
            firstHalf += word < middle ? 1 : 0;
            ++total;
        }
    }
    ASSERT_EQ(total, 20000);
    EXPECT_GT(firstHalf, 9500);
    EXPECT_LT(firstHalf, 10500);
}

// The compiled-in list is the shipped file, word for word, in its order.
TEST(Generator, TheCompiledListIsTheShippedEffList) {
    std::ifstream file(WORD_LIST_PATH);
    ASSERT_TRUE(file) << WORD_LIST_PATH;
    const auto list = passphraseWords();
    std::size_t index = 0;
    for (std::string line; std::getline(file, line); ++index) {
        ASSERT_LT(index, list.size());
        EXPECT_EQ(line.substr(line.find('\t') + 1), list[index]) << line;
    }
    EXPECT_EQ(index, passphraseWordCount);
    EXPECT_EQ(list.front(), "abacus");
    EXPECT_EQ(list.back(), "zoom");
    EXPECT_EQ(std::set<std::string_view>(list.begin(), list.end()).size(), passphraseWordCount);
}

TEST(GeneratorOptions, TheSettingsTextReadsBackEveryField) {
    GeneratorOptions options = characters(20, false, true, Symbols::all, true);
    options.mode = GeneratorMode::passphrase;
    options.words = 9;
    const std::string text = toSettingsText(options);
    EXPECT_EQ(text, "mode=passphrase;length=20;letters=no;digits=yes;symbols=all;"
                    "lookalikes=avoid;words=9");
    EXPECT_EQ(fromSettingsText(text), options);
    EXPECT_EQ(toSettingsText(GeneratorOptions{}),
              "mode=characters;length=32;letters=yes;digits=yes;symbols=basic;"
              "lookalikes=keep;words=6");
    EXPECT_EQ(fromSettingsText(toSettingsText(GeneratorOptions{})), GeneratorOptions{});
}

TEST(GeneratorOptions, MissingFieldsDefaultAndBrokenTextsGiveNothing) {
    EXPECT_EQ(fromSettingsText(""), GeneratorOptions{});
    GeneratorOptions longer;
    longer.length = 64;
    EXPECT_EQ(fromSettingsText("length=64;colour=blue"), longer);

    for (const char* broken : {"length=7", "length=129", "length=", "length=3x", "words=3",
                               "words=11", "mode=pin", "letters=true", "symbols=some",
                               "lookalikes=yes", "length", "letters=no;digits=no;symbols=none"}) {
        EXPECT_EQ(fromSettingsText(broken), std::nullopt) << broken;
    }
}

} // namespace
