/*
 * Checks SHA-256 against the published digests of the empty string and "abc". It also checks that
 * fillRandom fills two buffers with differing, nonzero bytes, and that wipe zeroes a byte buffer
 * and clears a string without moving its storage.
 */
#include "crypto/CryptoError.h"
#include "crypto/SecureRandom.h"
#include "crypto/Sha256.h"
#include "crypto/Wipe.h"
#include "support/TestBytes.h"

#include <gtest/gtest.h>

using namespace pellmora;
using namespace pellmora::crypto;
using pellmora::testing::toHex;

namespace {

TEST(Sha256, MatchesPublishedVectors) {
    EXPECT_EQ(toHex(sha256(asBytes(""))),
              "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
    EXPECT_EQ(toHex(sha256(asBytes("abc"))),
              "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
}

TEST(SecureRandom, FillsBuffersWithFreshBytes) {
    Bytes first(32);
    Bytes second(32);
    fillRandom(first);
    fillRandom(second);
    // Equal 32-byte draws would occur only by negligible chance, so a match signals repeated
    // output.
    EXPECT_NE(first, second);
    EXPECT_NE(first, Bytes(32, 0));
}

TEST(Wipe, ZeroesBuffersAndStrings) {
    Bytes buffer(16, 0xAB);
    wipe(buffer.data(), buffer.size());
    EXPECT_EQ(buffer, Bytes(16, 0));

    // The text is longer than the short-string buffer, so its contents sit in separate storage.
    std::string secret = "a passphrase longer than the short-string buffer";
    const char* storage = secret.data();
    const std::size_t capacity = secret.capacity();
    wipe(secret);
    EXPECT_TRUE(secret.empty());
    EXPECT_EQ(secret.data(), storage); // wiped in place, not reallocated
    // The whole capacity is checked, including the bytes past the old length.
    for (std::size_t i = 0; i < capacity; ++i) {
        EXPECT_EQ(storage[i], '\0');
    }
}

} // namespace
