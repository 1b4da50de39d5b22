/*
 * Checks hkdfSha256 and hmacSha256 against RFC vectors through parameterised suites, and checks
 * the generic hmac for SHA-1, SHA-256 and SHA-512. Each row holds owned byte inputs and an
 * expected hex string. The test body either derives the output length from that string or compares
 * only a prefix where the RFC truncates. Further tests cover distinct info giving distinct keys,
 * the HKDF length limits, and verifyHmacSha256 refusing any altered tag, key or message.
 */
#include "crypto/CryptoError.h"
#include "crypto/Hkdf.h"
#include "crypto/Hmac.h"
#include "support/TestBytes.h"

#include <gtest/gtest.h>
#include <numeric>
#include <ostream>

using namespace pellmora;
using namespace pellmora::crypto;
using pellmora::testing::fromHex;
using pellmora::testing::toHex;

namespace {

// Builds a buffer holding count copies of byte.
Bytes repeated(std::uint8_t byte, std::size_t count) {
    return Bytes(count, byte);
}

// Fills the buffer with first, first+1 and so on; counting(0xf0, 10) gives 0xf0 through 0xf9.
Bytes counting(std::uint8_t first, std::size_t count) {
    Bytes bytes(count);
    std::iota(bytes.begin(), bytes.end(), first);
    return bytes;
}

// Copies the view into Bytes, the type that the row fields hold.
Bytes text(std::string_view words) {
    const ByteView view = asBytes(words);
    return Bytes(view.begin(), view.end());
}

// One RFC 5869 row; output is the expected key in hex, and its length sets how many bytes are
// requested.
struct HkdfCase {
    const char* name;
    Bytes key;
    Bytes salt;
    Bytes info;
    const char* output;
};

// A row is shown by its name, not as a dump of its bytes and pointers.
void PrintTo(const HkdfCase& row, std::ostream* out) {
    *out << row.name;
}

// An empty fixture; each test reads its row through GetParam.
class HkdfVectors : public ::testing::TestWithParam<HkdfCase> {};

// RFC 5869, appendix A, the three SHA-256 cases.
INSTANTIATE_TEST_SUITE_P(
    Rfc5869, HkdfVectors,
    ::testing::Values(
        HkdfCase{"Basic", repeated(0x0b, 22), counting(0x00, 13), counting(0xf0, 10),
                 "3cb25f25faacd57a90434f64d0362f2a2d2d0a90cf1a5a4c5db02d56ecc4c5bf34007208d5b88718"
                 "5865"},
        HkdfCase{"LongerInputsAndOutput", counting(0x00, 80), counting(0x60, 80),
                 counting(0xb0, 80),
                 "b11e398dc80327a1c8e7f78c596a49344f012eda2d4efad8a050cc4c19afa97c59045a99cac78272"
                 "71cb41c65e590e09da3275600c2f09b8367793a9aca3db71cc30c58179ec3e87c14c01d5c1f3434f"
                 "1d87"},
        HkdfCase{"NoSaltNoInfo",
                 repeated(0x0b, 22),
                 {},
                 {},
                 "8da4e775a563c18f715f802a063c5a31b8a11f5c5ee1879ec3454e5f3c738d2d9d201395faa4b61a"
                 "96c8"}),
    [](const ::testing::TestParamInfo<HkdfCase>& info) { return info.param.name; });

// Test names come from each row's name through the generator lambda, so a failure names its case.
TEST_P(HkdfVectors, MatchesTheRfc) {
    const HkdfCase& c = GetParam();
    // There are two hex digits per byte, so Basic's 84 digits request 42 bytes.
    const std::size_t length = std::string_view(c.output).size() / 2;
    EXPECT_EQ(toHex(hkdfSha256(c.key, c.salt, c.info, length)), c.output);
}

TEST(Hkdf, OtherInfoGivesAnotherKeyAndImpossibleLengthsFail) {
    const Bytes key = repeated(0x42, 32);
    // Only the info differs, so the keys must differ; the next line shows that identical inputs
    // give an identical key.
    EXPECT_NE(hkdfSha256(key, {}, text("a.v1"), 32), hkdfSha256(key, {}, text("b.v1"), 32));
    EXPECT_EQ(hkdfSha256(key, {}, text("a.v1"), 32), hkdfSha256(key, {}, text("a.v1"), 32));
    // A length of zero is refused. The ceiling is 255 blocks of 32 bytes, 8160: one byte more
    // throws, while exactly 8160 succeeds.
    EXPECT_THROW(hkdfSha256(key, {}, {}, 0), CryptoError);
    EXPECT_THROW(hkdfSha256(key, {}, {}, 255 * 32 + 1), CryptoError);
    EXPECT_EQ(hkdfSha256(key, {}, {}, 255 * 32).size(), 255u * 32);
}

// One RFC 4231 row for HMAC-SHA-256.
struct HmacCase {
    const char* name;
    Bytes key;
    Bytes message;
    const char* tag; // a prefix of the full tag where the RFC truncates
};

void PrintTo(const HmacCase& row, std::ostream* out) {
    *out << row.name;
}

class HmacVectors : public ::testing::TestWithParam<HmacCase> {};

// RFC 4231, section 4, the HMAC-SHA-256 results.
INSTANTIATE_TEST_SUITE_P(
    Rfc4231, HmacVectors,
    ::testing::Values(
        HmacCase{"Case1", repeated(0x0b, 20), text("Hi There"),
                 "b0344c61d8db38535ca8afceaf0bf12b881dc200c9833da726e9376c2e32cff7"},
        HmacCase{"Case2ShortKey", text("Jefe"), text("what do ya want for nothing?"),
                 "5bdcc146bf60754e6a042426089575c75a003f089d2739839dec58b964ec3843"},
        HmacCase{"Case3", repeated(0xaa, 20), repeated(0xdd, 50),
                 "773ea91e36800e46854db8ebd09181a72959098b3ef8c122d9635514ced565fe"},
        HmacCase{"Case4", counting(0x01, 25), repeated(0xcd, 50),
                 "82558a389a443c0ea4cc819899f2083a85f0faa3e578f8077a2e3ff46729665b"},
        HmacCase{"Case5Truncated", repeated(0x0c, 20), text("Test With Truncation"),
                 "a3b6167473100ee06e0c796c2955552b"},
        HmacCase{"Case6KeyLongerThanABlock", repeated(0xaa, 131),
                 text("Test Using Larger Than Block-Size Key - Hash Key First"),
                 "60e431591ee0b67f0d8a26aacbf5b77f8e0bc6213728c5140546040f0ee37f54"},
        HmacCase{"Case7KeyAndDataLongerThanABlock", repeated(0xaa, 131),
                 text("This is a test using a larger than block-size key and a larger than "
                      "block-size data. The key needs to be hashed before being used by the HMAC "
                      "algorithm."),
                 "9b09ffa71b942fcb27635fbcd5b0e944bfdc63644f0713938a7f51535c3a35e2"}),
    [](const ::testing::TestParamInfo<HmacCase>& info) { return info.param.name; });

TEST_P(HmacVectors, MatchesTheRfc) {
    const HmacCase& c = GetParam();
    const std::string tag = toHex(hmacSha256(c.key, c.message));
    // Only as many hex digits as the row holds are compared, 32 for the truncated case.
    EXPECT_EQ(tag.substr(0, std::string_view(c.tag).size()), c.tag);
    // verifyHmacSha256 receives the full computed tag rather than the row's string, so the
    // truncated case verifies too.
    EXPECT_TRUE(verifyHmacSha256(c.key, c.message, fromHex(tag)));
}

TEST(Hmac, VerificationRefusesAnyOtherTagKeyOrMessage) {
    const Bytes key = repeated(0x0b, 20);
    const Bytes message = text("Hi There");
    const Bytes tag = fromHex("b0344c61d8db38535ca8afceaf0bf12b881dc200c9833da726e9376c2e32cff7");
    ASSERT_TRUE(verifyHmacSha256(key, message, tag));

    // The first, a middle and the last byte each get one bit flipped.
    for (const std::size_t position : {std::size_t{0}, std::size_t{17}, std::size_t{31}}) {
        Bytes flipped = tag;
        flipped[position] ^= 0x01;
        EXPECT_FALSE(verifyHmacSha256(key, message, flipped)) << position;
    }
    // A 16-byte prefix, an empty tag and a 33-byte tag are all refused, so the length must match
    // exactly.
    EXPECT_FALSE(verifyHmacSha256(key, message, Bytes(tag.begin(), tag.begin() + 16)));
    EXPECT_FALSE(verifyHmacSha256(key, message, {}));
    Bytes longer = tag;
    longer.push_back(0);
    EXPECT_FALSE(verifyHmacSha256(key, message, longer));
    // A different key is refused, and so is a message differing only in the case of one letter.
    EXPECT_FALSE(verifyHmacSha256(repeated(0x0c, 20), message, tag));
    EXPECT_FALSE(verifyHmacSha256(key, text("Hi there"), tag));
}

// RFC 2202 and RFC 4231, test case 1, on each hash a one-time code may name.
TEST(Hmac, EachHashGivesItsPublishedTag) {
    // hmac selects its hash through HmacDigest, giving tags of 20, 32 and 64 bytes.
    const Bytes key = repeated(0x0b, 20);
    const Bytes message = text("Hi There");
    EXPECT_EQ(toHex(hmac(HmacDigest::sha1, key, message)),
              "b617318655057264e28bc0b6fb378c8ef146be00");
    EXPECT_EQ(toHex(hmac(HmacDigest::sha256, key, message)),
              "b0344c61d8db38535ca8afceaf0bf12b881dc200c9833da726e9376c2e32cff7");
    EXPECT_EQ(toHex(hmac(HmacDigest::sha512, key, message)),
              "87aa7cdea5ef619d4ff0b4241a1d6cb02379f4e2ce4ec2787ad0b30545e17cdedaa833b7d6b8a702038b"
              "274eaea3f4e4be9d914eeb61f1702e696c203a126854");
}

} // namespace
