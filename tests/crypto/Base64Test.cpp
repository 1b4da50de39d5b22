/*
 * Checks base64Encode and base64Decode for exact RFC output, for round trips over every byte
 * value, and for decode returning an empty optional on any text that is not strictly padded
 * standard base64.
 */
#include "crypto/Base64.h"

#include <gtest/gtest.h>

using namespace pellmora;
using namespace pellmora::crypto;

namespace {

// RFC 4648 section 10.
TEST(Base64, EncodesAndDecodesTheRfcVectors) {
    const std::pair<std::string, std::string> cases[] = {{"", ""},
                                                         {"f", "Zg=="},
                                                         {"fo", "Zm8="},
                                                         {"foo", "Zm9v"},
                                                         {"foob", "Zm9vYg=="},
                                                         {"fooba", "Zm9vYmE="},
                                                         {"foobar", "Zm9vYmFy"}};
    // Each pair is checked in both directions, so encoding and decoding share the same vectors.
    for (const auto& [plain, encoded] : cases) {
        EXPECT_EQ(base64Encode(asBytes(plain)), encoded);
        const std::optional<Bytes> decoded = base64Decode(encoded);
        // ASSERT ends the test before *decoded could be read from an empty optional.
        ASSERT_TRUE(decoded) << encoded;
        EXPECT_EQ(asText(*decoded), plain);
    }
}

TEST(Base64, RoundTripsEveryByteValue) {
    Bytes all(256);
    for (int i = 0; i < 256; ++i) {
        all[i] = static_cast<std::uint8_t>(i);
    }
    // Lengths 1, 2 and 3 give each padding form (two, one or no '='); 255 and 256 repeat two of
    // these forms at a longer length.
    for (std::size_t length : {1u, 2u, 3u, 255u, 256u}) {
        const Bytes part(all.begin(), all.begin() + length);
        EXPECT_EQ(base64Decode(base64Encode(part)), part);
    }
}

TEST(Base64, RefusesAnythingButStrictPaddedBase64) {
    // Refused inputs include missing or excess padding, any whitespace, padding before more data,
    // the URL-safe alphabet and stray symbols.
    for (const char* text : {"Zg", "Zg=", "Z===", "====", " Zg==", "Zg== ", "Zg==\n", "Zm9v\nYmFy",
                             "Zm=v", "Zg==Zg==", "Zm9v-_8=", "Zm9v*A=="}) {
        EXPECT_FALSE(base64Decode(text)) << text;
    }
    // The explicit length keeps the NUL byte, where a plain C string would end.
    EXPECT_FALSE(base64Decode(std::string_view("Zm9v\0AAA", 8)));
}

} // namespace
