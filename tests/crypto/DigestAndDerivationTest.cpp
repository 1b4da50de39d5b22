/*
 * Checks SHA-256 and PBKDF2-HMAC-SHA-256 against published vectors and checks that zero rounds
 * throw. It also checks that fillRandom gives nonzero, differing buffers and that wipe zeroes byte
 * buffers and strings in place.
 */
#include "crypto/CryptoError.h"
#include "crypto/Pbkdf2.h"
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

// RFC 7914 section 11.
TEST(Pbkdf2, MatchesPublishedVectors) {
    // Sixty-four bytes spans two 32-byte SHA-256 blocks, so the second PBKDF2 block is checked
    // too.
    Bytes output(64);
    pbkdf2HmacSha256("passwd", asBytes("salt"), 1, output);
    EXPECT_EQ(toHex(output), "55ac046e56e3089fec1691c22544b605f94185216dde0465e68b9d57c20dacbc"
                             "49ca9cccf179b645991664b39d77ef317c71b845b1e30bd509112041d3a19783");
    // The same buffer is reused, and every byte of it is overwritten.
    pbkdf2HmacSha256("Password", asBytes("NaCl"), 80000, output);
    EXPECT_EQ(toHex(output), "4ddcd8f60b98be21830cee5ef22701f9641a4418d04c0414aeff08876b34ab56"
                             "a1d425a1225833549adb841b51c9b3176a272bdebba1d078478f62b397f33c8d");
}

TEST(Pbkdf2, RefusesZeroRounds) {
    Bytes output(32);
    EXPECT_THROW(pbkdf2HmacSha256("passwd", asBytes("salt"), 0, output), CryptoError);
}

TEST(SecureRandom, FillsBuffersWithFreshBytes) {
    Bytes first(32);
    Bytes second(32);
    fillRandom(first);
    fillRandom(second);
    // Two independent 32-byte draws match only by negligible chance, so a match points to repeated
    // output.
    EXPECT_NE(first, second);
    EXPECT_NE(first, Bytes(32, 0));
}

TEST(Wipe, ZeroesBuffersAndStrings) {
    Bytes buffer(16, 0xAB);
    wipe(buffer.data(), buffer.size());
    EXPECT_EQ(buffer, Bytes(16, 0));

    // The text is long enough to live outside the short-string buffer, so the wipe must reach
    // separate storage.
    std::string secret = "a passphrase longer than the short-string buffer";
    const char* storage = secret.data();
    // The pointer and capacity are taken before the wipe, so the old storage can be inspected
    // afterwards.
    const std::size_t capacity = secret.capacity();
    wipe(secret);
    EXPECT_TRUE(secret.empty());
    EXPECT_EQ(secret.data(), storage); // wiped in place, not reallocated
    // Every byte up to the capacity is checked, not just the old length.
    for (std::size_t i = 0; i < capacity; ++i) {
        EXPECT_EQ(storage[i], '\0');
    }
}

} // namespace
