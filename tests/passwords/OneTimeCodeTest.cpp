/*
 * Checks one-time code generation against published test vectors, both from keys built in code and
 * from keys read out of otpauth addresses. It also covers the countdown helper, the refusal of
 * unsupported digit counts and periods, the grouping of codes for reading, and base32 reading and
 * writing. Keys come from rfcKey, which puts one of the ASCII-digit seeds into a OneTimeCodeKey.
 * The parameterized suites feed rows through GetParam, and each row's name serves as both its test
 * name and its printed form.
 */
#include "passwords/OneTimeCode.h"

#include "passwords/Base32.h"
#include "passwords/OtpauthUri.h"
#include "records/VaultError.h"
#include "support/TestBytes.h"

#include <gtest/gtest.h>
#include <ostream>

using namespace pellmora;
using namespace pellmora::passwords;
using crypto::HmacDigest;
using pellmora::testing::toHex;

namespace {

// The seeds of RFC 6238, appendix B: ASCII digits, 20, 32 and 64 bytes long.
crypto::SecretBytes seed(HmacDigest digest) {
    const std::string_view digits =
        "1234567890123456789012345678901234567890123456789012345678901234";
    // Any digest other than SHA-1 or SHA-256 takes the 64-byte seed, so the SHA-512 key gets all
    // 64 characters of the string above.
    const std::size_t length = digest == HmacDigest::sha1     ? 20
                               : digest == HmacDigest::sha256 ? 32
                                                              : 64;
    // Copies the first `length` ASCII digits; the string is exactly 64 long, so even the longest
    // seed stays inside it.
    return crypto::SecretBytes(digits.begin(), digits.begin() + length);
}

// Defaults to 8 digits and 30 seconds to match the appendix B vectors; tests that need other
// values pass them explicitly.
OneTimeCodeKey rfcKey(HmacDigest digest, int digits = 8, int period = 30) {
    OneTimeCodeKey key;
    key.secret = seed(digest);
    key.algorithm = digest;
    key.digits = digits;
    key.period = period;
    return key;
}

// One published time with its expected code under each of the three hashes, so a single row checks
// all three keys at once.
struct VectorCase {
    const char* name;
    std::int64_t time;
    const char* sha1;
    const char* sha256;
    const char* sha512;
};

// Lets gtest print a failing row by its name instead of dumping the raw struct.
void PrintTo(const VectorCase& row, std::ostream* out) {
    *out << row.name;
}

class Rfc6238Vectors : public ::testing::TestWithParam<VectorCase> {};

// RFC 6238, appendix B: 8-digit codes, 30-second periods, every published time.
INSTANTIATE_TEST_SUITE_P(
    AppendixB, Rfc6238Vectors,
    ::testing::Values(VectorCase{"At59", 59, "94287082", "46119246", "90693936"},
                      VectorCase{"At1111111109", 1111111109, "07081804", "68084774", "25091201"},
                      VectorCase{"At1111111111", 1111111111, "14050471", "67062674", "99943326"},
                      VectorCase{"At1234567890", 1234567890, "89005924", "91819424", "93441116"},
                      VectorCase{"At2000000000", 2000000000, "69279037", "90698825", "38618901"},
                      VectorCase{"At20000000000", 20000000000, "65353130", "77737706", "47863826"}),
    [](const ::testing::TestParamInfo<VectorCase>& info) { return info.param.name; });

TEST_P(Rfc6238Vectors, EachHashGivesThePublishedCode) {
    const VectorCase& row = GetParam();
    // For row At59, counter 59 / 30 = 1 under SHA-1 must give "94287082".
    EXPECT_EQ(oneTimeCode(rfcKey(HmacDigest::sha1), row.time), row.sha1);
    EXPECT_EQ(oneTimeCode(rfcKey(HmacDigest::sha256), row.time), row.sha256);
    EXPECT_EQ(oneTimeCode(rfcKey(HmacDigest::sha512), row.time), row.sha512);
}

// The same codes through the form a login's notes keep them in: the seed in base32 (with
// padding for the 32- and 64-byte seeds) and the hash and digits as parameters.
TEST_P(Rfc6238Vectors, TheOtpauthLineGivesTheSameCodes) {
    const VectorCase& row = GetParam();
    const auto read = [](const char* uri) {
        return parseOtpauthUri(uri);
    };
    // No algorithm parameter here, so the parser's default hash must be SHA-1; digits=8 overrides
    // the default of 6.
    EXPECT_EQ(oneTimeCode(read("otpauth://totp/RFC:sha1?secret=GEZDGNBVGY3TQOJQGEZDGNBVGY3TQOJQ"
                               "&digits=8"),
                          row.time),
              row.sha1);
    // 32 bytes are 256 bits, which is 52 base32 characters; four escaped '=' bring it to 56, a
    // multiple of 8.
    EXPECT_EQ(oneTimeCode(read("otpauth://totp/RFC:sha256?secret=GEZDGNBVGY3TQOJQGEZDGNBVGY3TQOJQ"
                               "GEZDGNBVGY3TQOJQGEZA%3D%3D%3D%3D&algorithm=SHA256&digits=8"),
                          row.time),
              row.sha256);
    // 64 bytes need 103 base32 characters; this one is given without padding, so the parser must
    // accept unpadded secrets.
    EXPECT_EQ(oneTimeCode(read("otpauth://totp/RFC:sha512?secret=GEZDGNBVGY3TQOJQGEZDGNBVGY3TQOJQ"
                               "GEZDGNBVGY3TQOJQGEZDGNBVGY3TQOJQGEZDGNBVGY3TQOJQGEZDGNBVGY3TQOJQ"
                               "GEZDGNA&algorithm=SHA512&digits=8"),
                          row.time),
              row.sha512);
}

// RFC 4226, appendix D: the HOTP values of counters 0 to 9, here as one-second periods.
TEST(OneTimeCode, SixDigitsAreTheRfc4226Values) {
    const char* expected[] = {"755224", "287082", "359152", "969429", "338314",
                              "254676", "287922", "162583", "399871", "520489"};
    // With a one-second period the time equals the counter, so times 0 to 9 reproduce counters 0
    // to 9.
    const OneTimeCodeKey key = rfcKey(HmacDigest::sha1, 6, 1);
    for (std::int64_t counter = 0; counter < 10; ++counter) {
        EXPECT_EQ(oneTimeCode(key, counter), expected[counter]) << counter;
    }
}

TEST(OneTimeCode, ACodeLastsItsWholePeriodAndNoLonger) {
    const OneTimeCodeKey key = rfcKey(HmacDigest::sha1, 8, 30);
    EXPECT_EQ(oneTimeCode(key, 30), oneTimeCode(key, 59));
    EXPECT_NE(oneTimeCode(key, 59), oneTimeCode(key, 60));
    // At a boundary the full period remains: 30 − 30 % 30 = 30; at 59 it is 30 − 29 = 1.
    EXPECT_EQ(secondsLeft(key, 30), 30);
    EXPECT_EQ(secondsLeft(key, 59), 1);
    EXPECT_EQ(secondsLeft(key, 60), 30);
    // 1111111109 = 30 × 37037036 + 29, so 1 second is left.
    EXPECT_EQ(secondsLeft(key, 1111111109), 1);
    // With a floor remainder, −1 lies 29 seconds into its period, leaving 30 − 29 = 1.
    EXPECT_EQ(secondsLeft(key, -1), 1); // a clock before 1970 still counts down, never past 0

    const OneTimeCodeKey minute = rfcKey(HmacDigest::sha1, 6, 60);
    EXPECT_EQ(secondsLeft(minute, 61), 59);
    // Both keys reach counter 1 (60 / 60 and 30 / 30) with the same seed and digits, so their
    // codes must match.
    EXPECT_EQ(oneTimeCode(minute, 60), oneTimeCode(rfcKey(HmacDigest::sha1, 6, 30), 30));
}

TEST(OneTimeCode, AKeyWithOtherDigitsOrPeriodIsRefusedNotComputed) {
    // Only 6 and 8 digits appear among the accepted keys; 7 and 10 must throw a VaultError rather
    // than yield a code.
    EXPECT_THROW(oneTimeCode(rfcKey(HmacDigest::sha1, 7), 59), VaultError);
    EXPECT_THROW(oneTimeCode(rfcKey(HmacDigest::sha1, 10), 59), VaultError);
    EXPECT_THROW(oneTimeCode(rfcKey(HmacDigest::sha1, 6, 0), 59), VaultError);
    // A zero period is refused by the countdown as well, not only by code generation.
    EXPECT_THROW(secondsLeft(rfcKey(HmacDigest::sha1, 6, 0), 59), VaultError);
}

TEST(OneTimeCode, CodesAreGroupedInHalves) {
    EXPECT_EQ(groupedForReading("123456"), "123 456");
    EXPECT_EQ(groupedForReading("12345678"), "1234 5678");
    // Works on the string itself, so a leading zero survives.
    EXPECT_EQ(groupedForReading("012345"), "012 345");
}

struct Base32Case {
    const char* name;
    const char* text;
    // A null hex marks input that base32Decode must refuse by returning no value, as opposed to
    // returning an empty byte string.
    const char* hex; // nullptr: refused
};

void PrintTo(const Base32Case& row, std::ostream* out) {
    *out << row.name;
}

class Base32Reading : public ::testing::TestWithParam<Base32Case> {};

// RFC 4648's examples (section 10) and the forms secrets are shown in.
INSTANTIATE_TEST_SUITE_P(
    Secrets, Base32Reading,
    ::testing::Values(
        Base32Case{"OneByte", "MY", "66"}, Base32Case{"OneBytePadded", "MY======", "66"},
        Base32Case{"TwoBytes", "MZXQ", "666f"}, Base32Case{"ThreeBytes", "MZXW6", "666f6f"},
        Base32Case{"FourBytes", "MZXW6YQ=", "666f6f62"},
        Base32Case{"FiveBytes", "MZXW6YTB", "666f6f6261"},
        Base32Case{"SixBytesPadded", "MZXW6YTBOI======", "666f6f626172"},
        Base32Case{"LowerCase", "mzxw6ytboi", "666f6f626172"},
        Base32Case{"GroupsOfFour", "mzxw 6ytb oi", "666f6f626172"},
        Base32Case{"GoogleExample", "JBSWY3DPEHPK3PXP", "48656c6c6f21deadbeef"},
        Base32Case{"Empty", "", nullptr}, Base32Case{"OnlySpaces", "    ", nullptr},
        Base32Case{"OnlyPadding", "========", nullptr}, Base32Case{"DigitOne", "MZXW1YTB", nullptr},
        Base32Case{"DigitEight", "MZXW8", nullptr}, Base32Case{"Hyphen", "MZXW-6YTB", nullptr},
        Base32Case{"ImpossibleLength", "MZX", nullptr}, Base32Case{"ShortPadding", "MY==", nullptr},
        Base32Case{"TextAfterPadding", "MY======MY", nullptr},
        Base32Case{"PaddingInTheMiddle", "MZXW6Y=Q", nullptr},
        Base32Case{"TooMuchPadding", "MZXW6YTB========", nullptr}),
    [](const ::testing::TestParamInfo<Base32Case>& info) { return info.param.name; });

TEST_P(Base32Reading, ReadsOrRefuses) {
    const Base32Case& row = GetParam();
    // Valid lengths, padding only at the end and padded to a multiple of eight, spaces, and either
    // letter case are all decided by base32Decode; the table rows above pin each of these rules.
    const std::optional<crypto::SecretBytes> bytes = base32Decode(row.text);
    if (row.hex == nullptr) {
        EXPECT_FALSE(bytes.has_value());
    } else {
        ASSERT_TRUE(bytes.has_value());
        EXPECT_EQ(toHex(*bytes), row.hex);
    }
}

TEST(Base32, EncodingReadsBackForEveryLength) {
    crypto::SecretBytes bytes;
    // Lengths 1 to 12 cover every remainder of length modulo 5, the number of bytes per
    // eight-character group, at least twice.
    for (int length = 1; length <= 12; ++length) {
        // The product is truncated to a byte, so each length appends a different value to the
        // growing buffer.
        bytes.push_back(static_cast<std::uint8_t>(0xA5 ^ (length * 37)));
        const std::string text = base32Encode(bytes);
        // The encoder writes no padding, and the round trip below shows the decoder takes that
        // form.
        EXPECT_EQ(text.find('='), std::string::npos);
        EXPECT_EQ(base32Decode(text), bytes) << text;
    }
    // 20 bytes are 160 bits, exactly 32 characters, which is the unpadded secret used in the SHA-1
    // address above.
    EXPECT_EQ(base32Encode(seed(HmacDigest::sha1)), "GEZDGNBVGY3TQOJQGEZDGNBVGY3TQOJQ");
}

} // namespace
