/*
 * Checks reading and writing of otpauth addresses. Good addresses must yield the expected issuer,
 * account, secret, hash, digits and period, and must read back the same after otpauthUri writes
 * them out again. Bad ones must fail with a VaultError whose message matches exactly. Further
 * tests build addresses from a bare base32 secret, accept either an address or a secret as input,
 * and pick the otpauth lines out of a login's notes. Every good case carries the same secret, so
 * one hex constant checks them all.
 */
#include "passwords/OtpauthUri.h"

#include "records/VaultError.h"
#include "support/TestBytes.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <ostream>

using namespace pellmora;
using namespace pellmora::passwords;
using crypto::HmacDigest;
using pellmora::testing::toHex;

namespace {

// "Hello!" and 0xDEADBEEF, the secret of the key-URI format's own example.
constexpr const char* helloHex = "48656c6c6f21deadbeef";

// Issuer and account are expected after percent-decoding; when a parameter is absent, the rows
// expect SHA-1, 6 digits and 30 seconds.
struct GoodCase {
    const char* name;
    const char* uri;
    const char* issuer;
    const char* account;
    HmacDigest algorithm;
    int digits;
    int period;
};

void PrintTo(const GoodCase& row, std::ostream* out) {
    *out << row.name;
}

class GoodUris : public ::testing::TestWithParam<GoodCase> {};

// Among these rows: an issuer parameter beats the label's prefix. '+' becomes a space in query
// values but stays literal in the label path. Scheme, type, parameter names and hash values ignore
// case. Surrounding spaces and a trailing '&' are ignored, and escaped UTF-8 decodes to UTF-8
// text.
INSTANTIATE_TEST_SUITE_P(
    Read, GoodUris,
    ::testing::Values(
        GoodCase{"KeyUriExample",
                 "otpauth://totp/Example:alice@google.com?secret=JBFHX9CSUMMI2IFV&issuer=Example",
                 "Example", "alice@google.com", HmacDigest::sha1, 6, 30},
        GoodCase{"AllParameters",
                 "otpauth://totp/ACME%20Co:john.doe@email.com?secret=JBFHX9CSUMMI2IFV"
                 "&issuer=ACME%20Co&algorithm=SHA256&digits=8&period=60",
                 "ACME Co", "john.doe@email.com", HmacDigest::sha256, 8, 60},
        GoodCase{"Sha512", "otpauth://totp/x?secret=JBFHX9CSUMMI2IFV&algorithm=SHA512", "", "x",
                 HmacDigest::sha512, 6, 30},
        GoodCase{"EncodedColonAndSpaceBeforeAccount",
                 "otpauth://totp/Big%20Bank%3A%20me?secret=JBFHX9CSUMMI2IFV", "Big Bank", "me",
                 HmacDigest::sha1, 6, 30},
        GoodCase{"IssuerOnlyInTheLabel", "otpauth://totp/Shop:me?secret=JBFHX9CSUMMI2IFV", "Shop",
                 "me", HmacDigest::sha1, 6, 30},
        GoodCase{"IssuerParameterWins", "otpauth://totp/Old:me?secret=JBFHX9CSUMMI2IFV&issuer=New",
                 "New", "me", HmacDigest::sha1, 6, 30},
        GoodCase{"PlusIsASpaceInValues",
                 "otpauth://totp/a+b?secret=JBFHX9CSUMMI2IFV&issuer=Big+Bank", "Big Bank", "a+b",
                 HmacDigest::sha1, 6, 30},
        GoodCase{"CaseOfSchemeTypeNamesAndValues",
                 "OTPAUTH://TOTP/x?SECRET=jbakq3syrdoz7pza&Algorithm=sha256&DIGITS=6", "", "x",
                 HmacDigest::sha256, 6, 30},
        GoodCase{"SecretInGroups", "otpauth://totp/x?secret=JBSW%20Y3DP%20EHPK%203PXP", "", "x",
                 HmacDigest::sha1, 6, 30},
        GoodCase{"ColonInTheIssuer",
                 "otpauth://totp/Bank%3A%20Online:me?secret=JBFHX9CSUMMI2IFV"
                 "&issuer=Bank%3A%20Online",
                 "Bank: Online", "me", HmacDigest::sha1, 6, 30},
        GoodCase{"NoLabel", "otpauth://totp?secret=JBFHX9CSUMMI2IFV", "", "", HmacDigest::sha1, 6,
                 30},
        GoodCase{"TrailingAmpersandAndSpaces", "  otpauth://totp/x?secret=JBFHX9CSUMMI2IFV&  ", "",
                 "x", HmacDigest::sha1, 6, 30},
        GoodCase{"UnicodeLabel", "otpauth://totp/B%C3%A4ckerei:j%C3%B6rg?secret=JBFHX9CSUMMI2IFV",
                 "Bäckerei", "jörg", HmacDigest::sha1, 6, 30}),
    [](const ::testing::TestParamInfo<GoodCase>& info) { return info.param.name; });

TEST_P(GoodUris, GiveTheirKey) {
    const GoodCase& row = GetParam();
    const OneTimeCodeKey key = parseOtpauthUri(row.uri);
    EXPECT_EQ(key.issuer, row.issuer);
    EXPECT_EQ(key.account, row.account);
    EXPECT_EQ(toHex(key.secret), helloHex);
    EXPECT_EQ(key.algorithm, row.algorithm);
    EXPECT_EQ(key.digits, row.digits);
    EXPECT_EQ(key.period, row.period);
}

// Every good form, including escaped colons and UTF-8 labels, must survive a write by otpauthUri
// and a second parse unchanged.
TEST_P(GoodUris, WrittenAgainReadTheSame) {
    const OneTimeCodeKey key = parseOtpauthUri(GetParam().uri);
    const OneTimeCodeKey again = parseOtpauthUri(otpauthUri(key));
    EXPECT_EQ(again.issuer, key.issuer);
    EXPECT_EQ(again.account, key.account);
    EXPECT_EQ(again.secret, key.secret);
    EXPECT_EQ(again.algorithm, key.algorithm);
    EXPECT_EQ(again.digits, key.digits);
    EXPECT_EQ(again.period, key.period);
}

struct BadCase {
    const char* name;
    const char* uri;
    // The exact message expected: a shared constant for most refusals, and a literal sentence
    // where the message names the offending parameter.
    std::string reason;
};

void PrintTo(const BadCase& row, std::ostream* out) {
    *out << row.name;
}

class BadUris : public ::testing::TestWithParam<BadCase> {};

// Rows show that hotp gets its own message rather than the unknown-type one, that an empty secret
// counts as missing, that duplicate names are matched regardless of case, and that a period must
// be plain decimal digits: a sign, a fraction, overflow, zero or anything above 86400 is refused.
INSTANTIATE_TEST_SUITE_P(
    Refused, BadUris,
    ::testing::Values(
        BadCase{"OtherScheme", "https://example.com/?secret=JBFHX9CSUMMI2IFV", notOtpauthMessage},
        BadCase{"OneSlash", "otpauth:/totp/x?secret=JBFHX9CSUMMI2IFV", notOtpauthMessage},
        BadCase{"Hotp", "otpauth://hotp/x?secret=JBFHX9CSUMMI2IFV&counter=0", counterBasedMessage},
        BadCase{"OtherType", "otpauth://motp/x?secret=JBFHX9CSUMMI2IFV", unknownTypeMessage},
        BadCase{"NoSecret", "otpauth://totp/x?issuer=Example", noSecretMessage},
        BadCase{"NoQuery", "otpauth://totp/x", noSecretMessage},
        BadCase{"EmptySecret", "otpauth://totp/x?secret=&issuer=Example", noSecretMessage},
        BadCase{"SecretNotBase32", "otpauth://totp/x?secret=JBRUF4RFHVWA9RB8", badSecretMessage},
        BadCase{"SecretOfImpossibleLength", "otpauth://totp/x?secret=JBS", badSecretMessage},
        BadCase{"Md5", "otpauth://totp/x?secret=JBFHX9CSUMMI2IFV&algorithm=MD5",
                badAlgorithmMessage},
        BadCase{"HashWithHyphen", "otpauth://totp/x?secret=JBFHX9CSUMMI2IFV&algorithm=SHA-256",
                badAlgorithmMessage},
        BadCase{"SevenDigits", "otpauth://totp/x?secret=JBFHX9CSUMMI2IFV&digits=7",
                badDigitsMessage},
        BadCase{"DigitsWord", "otpauth://totp/x?secret=JBFHX9CSUMMI2IFV&digits=six",
                badDigitsMessage},
        BadCase{"PeriodZero", "otpauth://totp/x?secret=JBFHX9CSUMMI2IFV&period=0",
                badPeriodMessage},
        BadCase{"PeriodNegative", "otpauth://totp/x?secret=JBFHX9CSUMMI2IFV&period=-30",
                badPeriodMessage},
        BadCase{"PeriodWithSign", "otpauth://totp/x?secret=JBFHX9CSUMMI2IFV&period=+30",
                badPeriodMessage},
        BadCase{"PeriodOverADay", "otpauth://totp/x?secret=JBFHX9CSUMMI2IFV&period=86401",
                badPeriodMessage},
        BadCase{"PeriodOverflowing",
                "otpauth://totp/x?secret=JBFHX9CSUMMI2IFV&period=99999999999999999999",
                badPeriodMessage},
        BadCase{"PeriodFraction", "otpauth://totp/x?secret=JBFHX9CSUMMI2IFV&period=30.5",
                badPeriodMessage},
        BadCase{"UnknownParameter", "otpauth://totp/Steam:me?secret=JBFHX9CSUMMI2IFV&encoder=steam",
                "The otpauth address has a parameter this app does not know: “encoder”."},
        BadCase{"CounterOnTotp", "otpauth://totp/x?secret=JBFHX9CSUMMI2IFV&counter=3",
                "The otpauth address has a parameter this app does not know: “counter”."},
        BadCase{"SecretTwice", "otpauth://totp/x?secret=JBFHX9CSUMMI2IFV&secret=MZXW6YTB",
                "The otpauth address names “secret” twice."},
        BadCase{"DigitsTwiceInOtherCase",
                "otpauth://totp/x?secret=JBFHX9CSUMMI2IFV&digits=6&Digits=8",
                "The otpauth address names “digits” twice."},
        BadCase{"BrokenEscapeInLabel", "otpauth://totp/a%2?secret=JBFHX9CSUMMI2IFV",
                brokenEscapeMessage},
        BadCase{"BrokenEscapeInValue", "otpauth://totp/x?secret=JBFHX9CSUMMI2IFV&issuer=%G1",
                brokenEscapeMessage},
        BadCase{"LineBreakInside", "otpauth://totp/x?secret=JBFHX9CSUMMI2IFV\n&digits=8",
                controlCharacterMessage}),
    [](const ::testing::TestParamInfo<BadCase>& info) { return info.param.name; });

TEST_P(BadUris, AreRefusedWithTheirReason) {
    const BadCase& row = GetParam();
    // If parsing does not throw, FAIL ends the test. Only a VaultError is caught, so any other
    // exception type also fails the test.
    try {
        parseOtpauthUri(row.uri);
        FAIL() << "read " << row.uri;
    } catch (const VaultError& error) {
        EXPECT_EQ(error.message, row.reason);
    }
}

TEST(OtpauthUri, ABareSecretBecomesAnAddressWithTheDefaults) {
    // The secret comes out upper-cased with its spaces removed. The issuer is escaped with %20 and
    // %3A in both the label and the issuer parameter.
    const std::string uri = otpauthUriFromSecret("jbsw y3dp ehpk 3pxp", "Big Bank: Online", "me");
    EXPECT_EQ(uri, "otpauth://totp/Big%20Bank%3A%20Online:me?secret=JBFHX9CSUMMI2IFV"
                   "&issuer=Big%20Bank%3A%20Online");
    const OneTimeCodeKey key = parseOtpauthUri(uri);
    EXPECT_EQ(key.issuer, "Big Bank: Online");
    EXPECT_EQ(key.account, "me");
    EXPECT_EQ(toHex(key.secret), helloHex);

    // With no issuer, the label is just the account, with no colon and no issuer parameter; with
    // no account, the label is just the issuer.
    EXPECT_EQ(otpauthUriFromSecret("JBFHX9CSUMMI2IFV", "", "me"),
              "otpauth://totp/me?secret=JBFHX9CSUMMI2IFV");
    EXPECT_EQ(otpauthUriFromSecret("JBFHX9CSUMMI2IFV", "Shop", ""),
              "otpauth://totp/Shop?secret=JBFHX9CSUMMI2IFV&issuer=Shop");
    try {
        otpauthUriFromSecret("not a secret!", "Shop", "me");
        FAIL();
    } catch (const VaultError& error) {
        EXPECT_EQ(error.message, notBase32SecretMessage);
    }
}

TEST(OtpauthUri, InputIsAnAddressKeptAsGivenOrASecret) {
    const std::string given = "otpauth://totp/Example:alice?secret=JBFHX9CSUMMI2IFV&period=60";
    // An address is trimmed of surrounding whitespace but otherwise returned as given, so its
    // period=60 is not rewritten and the title and user are ignored.
    EXPECT_EQ(otpauthUriFromInput("  " + given + "\n", "Title", "user"), given);
    // A bare secret is wrapped with the title as issuer and the user as account.
    EXPECT_EQ(otpauthUriFromInput("JBFHX9CSUMMI2IFV", "Title", "user"),
              "otpauth://totp/Title:user?secret=JBFHX9CSUMMI2IFV&issuer=Title");
    // An address is still parsed, so an hotp one is refused rather than kept.
    EXPECT_THROW(otpauthUriFromInput("otpauth://hotp/x?secret=JBFHX9CSUMMI2IFV", "T", "u"),
                 VaultError);
    try {
        otpauthUriFromInput("https://example.com", "T", "u");
        FAIL();
    } catch (const VaultError& error) {
        EXPECT_EQ(error.message, notUriOrSecretMessage);
    }
}

TEST(OtpauthUri, TheLinesOfNotesAreFoundWithTheirReadings) {
    // Lines end in \r\n, \n or a lone \r, and the last line has no ending. The B line holds its
    // address mid-sentence.
    const std::string notes = "Recovery codes in the drawer.\r\n"
                              "  otpauth://totp/A:me?secret=JBFHX9CSUMMI2IFV\t\r\n"
                              "See otpauth://totp/B:me?secret=JBFHX9CSUMMI2IFV inline\n"
                              "OTPAUTH://hotp/C:me?secret=JBFHX9CSUMMI2IFV\r"
                              "otpauth://totp/D:me?secret=JBFHX9CSUMMI2IFV&digits=8";
    const std::vector<OneTimeCodeLine> lines = oneTimeCodeLines(notes);
    // Only lines that are an address after trimming count: A, C and D, in order. B is skipped.
    ASSERT_EQ(lines.size(), 3u);

    EXPECT_EQ(lines[0].uri, "otpauth://totp/A:me?secret=JBFHX9CSUMMI2IFV");
    ASSERT_TRUE(lines[0].key.has_value());
    EXPECT_EQ(lines[0].key->issuer, "A");
    EXPECT_TRUE(lines[0].problem.empty());

    // A recognised line that fails to parse is still listed, with its problem instead of a key.
    EXPECT_EQ(lines[1].uri, "OTPAUTH://hotp/C:me?secret=JBFHX9CSUMMI2IFV");
    EXPECT_FALSE(lines[1].key.has_value());
    EXPECT_EQ(lines[1].problem, counterBasedMessage);

    ASSERT_TRUE(lines[2].key.has_value());
    EXPECT_EQ(lines[2].key->issuer, "D");
    EXPECT_EQ(lines[2].key->digits, 8);

    // Empty notes, or notes without an otpauth line, give an empty list.
    EXPECT_TRUE(oneTimeCodeLines("").empty());
    EXPECT_TRUE(oneTimeCodeLines("no codes here\n\n").empty());
}

} // namespace
