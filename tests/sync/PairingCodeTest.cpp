/*
 * Checks how PairingCode::parse turns pasted text into a code, using a fixed clock. Each code is
 * built here as a prefix plus the JSON payload in base64, so a test can change one member or the
 * encoding and see the result. Parse either accepts the text, refuses it with one of two messages,
 * or lets the JSON reader's own error through. failureOf turns each outcome into a string, which
 * is empty when the text parsed.
 */
#include "sync/PairingCode.h"

#include "crypto/Base64.h"
#include "records/Json.h"
#include "records/VaultError.h"

#include <algorithm>
#include <gtest/gtest.h>

using namespace pellmora;

namespace {

// Milliseconds since the epoch, fixed so that expiry never depends on the real clock; the valid
// payload expires 60000 ms after it.
constexpr double now = 1'800'000'000'000.0;
const std::string pasteMessage = "Paste the pairing code shown by your unlocked desktop app.";
const std::string invalidOrExpired =
    "The pairing code is invalid or expired. Generate a new code on your desktop.";

boost::json::object validPayload() {
    return {{"version", 1},
            {"host", "192.168.1.20"},
            {"port", 49152},
            {"pairingID", "0f8e9a4c-1b2d-4e3f-8a5b-6c7d8e9f0a1b"},
            {"key", json::base64(Bytes(32, 0xAB))},
            {"expires", now + 60000}};
}

// Standard base64 moved to the URL alphabet; unpadded drops the trailing '=', so "[1,2]", five
// bytes, gives seven characters instead of eight.
std::string base64url(std::string_view text, bool padded) {
    std::string encoded = crypto::base64Encode(asBytes(text));
    std::replace(encoded.begin(), encoded.end(), '+', '-');
    std::replace(encoded.begin(), encoded.end(), '/', '_');
    if (!padded) {
        // For text of no bytes, find_last_not_of returns npos, and npos + 1 wraps to 0, leaving
        // the string empty.
        encoded.erase(encoded.find_last_not_of('=') + 1);
    }
    return encoded;
}

std::string codeOf(const boost::json::object& payload, bool padded = false) {
    // The prefix is nine characters, which is why the tests below cut codes with substr(9).
    return "KTXPAIR1." + base64url(json::write(payload), padded);
}

std::string failureOf(const std::string& text) {
    try {
        PairingCode::parse(text, now);
    } catch (const std::exception& error) {
        return error.what();
    }
    // An empty result stands for acceptance, so a refusal whose message was empty would read as a
    // pass.
    return "";
}

TEST(PairingCode, ParsesEveryEncodingOfTheSameCode) {
    const PairingCode expected = PairingCode::parse(codeOf(validPayload()), now);
    EXPECT_EQ(expected.host, "192.168.1.20");
    EXPECT_EQ(expected.port, 49152);
    EXPECT_EQ(expected.key, Bytes(32, 0xAB));
    const std::string json = json::write(validPayload());
    // Padded URL alphabet, standard alphabet, and the unpadded code wrapped in whitespace or the
    // other bytes shown must all parse to the same code.
    for (const std::string& text :
         {codeOf(validPayload(), true), "KTXPAIR1." + crypto::base64Encode(asBytes(json)),
          " \t\n" + codeOf(validPayload()) + "\r\n ",
          "\xC2\xA0" + codeOf(validPayload()) + "\xE2\x80\xA8"}) {
        EXPECT_EQ(PairingCode::parse(text, now), expected) << text;
    }
    EXPECT_EQ(PairingCode::parse(expected.text(), now), expected);
}

TEST(PairingCode, RefusesTextThatIsNoCode) {
    const std::string code = codeOf(validPayload());
    // The prefix is matched with its case, and text without it is refused before any decoding.
    EXPECT_EQ(failureOf("ktxpair1." + code.substr(9)), pasteMessage);
    EXPECT_EQ(failureOf(code.substr(9)), pasteMessage);
    EXPECT_EQ(failureOf(""), pasteMessage);

    // The length is checked before anything is decoded: 4096 bytes get as far as the JSON
    // reader, 4097 bytes do not.
    const std::string longest = "KTXPAIR1." + std::string(4087, 'A');
    ASSERT_EQ(longest.size(), 4096u);
    EXPECT_THROW(PairingCode::parse(longest, now), json::JsonError);
    EXPECT_EQ(failureOf(longest + "A"), pasteMessage);

    // Five characters cannot be base64 of any length, and a space or '*' inside lies outside both
    // alphabets.
    EXPECT_EQ(failureOf("KTXPAIR1.AAAAA"), "Invalid pairing code.");
    EXPECT_EQ(failureOf(code.substr(0, 20) + " " + code.substr(20)), "Invalid pairing code.");
    EXPECT_EQ(failureOf("KTXPAIR1.*AAA"), "Invalid pairing code.");
}

// A payload that decodes but lacks the key, has a null or out-of-range port, or is an array rather
// than an object throws the reader's JsonError, not the pairing code's own message.
TEST(PairingCode, PassesOnTheJsonReadersError) {
    boost::json::object missing = validPayload();
    missing.erase("key");
    boost::json::object nullPort = validPayload();
    nullPort["port"] = nullptr;
    boost::json::object hugePort = validPayload();
    hugePort["port"] = 65536;
    for (const std::string& text : {codeOf(missing), codeOf(nullPort), codeOf(hugePort),
                                    "KTXPAIR1." + base64url("[1,2]", false)}) {
        EXPECT_THROW(PairingCode::parse(text, now), json::JsonError);
    }
}

TEST(PairingCode, AcceptsOnlyValidFreshCodes) {
    struct Case {
        const char* name;
        const char* member;
        boost::json::value value;
        bool accepted;
    };
    // Each case sits on a boundary. Expiry must be later than now and at most 660000 ms (eleven
    // minutes) ahead. The port must be at least 1024, the key exactly 32 bytes, the version 1 and
    // the id lower-case. Of the hosts shown, only the loopback address passes.
    const Case cases[] = {
        {"expires now", "expires", now, false},
        {"expires at eleven minutes", "expires", now + 660000, true},
        {"expires just after eleven minutes", "expires", now + 660001, false},
        {"expired a moment ago", "expires", now - 1, false},
        {"port 1023", "port", 1023, false},
        {"port 1024", "port", 1024, true},
        {"31-byte key", "key", json::base64(Bytes(31, 1)), false},
        {"33-byte key", "key", json::base64(Bytes(33, 1)), false},
        {"version 2", "version", 2, false},
        {"upper-case pairing id", "pairingID", "0F8E9A4C-1B2D-4E3F-8A5B-6C7D8E9F0A1B", false},
        {"public host", "host", "8.8.8.8", false},
        {"host name", "host", "localhost", false},
        {"loopback host", "host", "127.0.0.1", true},
    };
    for (const Case& testCase : cases) {
        boost::json::object payload = validPayload();
        // Only one member changes from the valid payload, so each case's result comes from its own
        // boundary alone.
        payload[testCase.member] = testCase.value;
        EXPECT_EQ(failureOf(codeOf(payload)), testCase.accepted ? "" : invalidOrExpired)
            << testCase.name;
    }
}

} // namespace
