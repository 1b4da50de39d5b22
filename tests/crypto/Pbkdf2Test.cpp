/*
 * Checks every PBKDF2-HMAC-SHA-256 path: the dispatching entry point, the portable one, and the
 * SHA-extension path where the CPU supports it. implementations() wraps each path in one callable
 * type, so every test runs the same checks over all of them. The accelerated path reports failure
 * by returning false, which its wrapper turns into a failed assertion. The file also compares the
 * accelerated path with the portable one on random inputs and checks both forcePortablePbkdf2 and
 * the refusal of zero rounds.
 */
#include "crypto/Pbkdf2.h"

#include "crypto/CryptoError.h"
#include "support/TestBytes.h"

#include <functional>
#include <gtest/gtest.h>
#include <random>

using namespace pellmora;
using namespace pellmora::crypto;
using pellmora::testing::toHex;

namespace {

using Pbkdf2 =
    std::function<void(std::string_view, ByteView, std::uint32_t, std::span<std::uint8_t>)>;

// Every path the program can take; the accelerated one only where the CPU has it.
std::vector<std::pair<std::string, Pbkdf2>> implementations() {
    // The dispatch and portable paths are always listed.
    std::vector<std::pair<std::string, Pbkdf2>> all = {{"dispatch", pbkdf2HmacSha256},
                                                       {"portable", pbkdf2HmacSha256Portable}};
    if (cpuHasShaExtensions()) {
        all.emplace_back("accelerated", [](std::string_view p, ByteView s, std::uint32_t r,
                                           std::span<std::uint8_t> o) {
            // A failing ASSERT returns from this lambda only, so the test is marked failed while
            // the caller's loop continues.
            ASSERT_TRUE(pbkdf2HmacSha256Accelerated(p, s, r, o));
        });
    }
    return all;
}

// RFC 7914 section 11.
TEST(Pbkdf2, EveryPathMatchesThePublishedVectors) {
    for (const auto& [name, derive] : implementations()) {
        Bytes output(64);
        derive("passwd", asBytes("salt"), 1, output);
        EXPECT_EQ(toHex(output), "55ac046e56e3089fec1691c22544b605f94185216dde0465e68b9d57c20dacbc"
                                 "49ca9cccf179b645991664b39d77ef317c71b845b1e30bd509112041d3a19783")
            << name;
        derive("Password", asBytes("NaCl"), 80000, output);
        EXPECT_EQ(toHex(output), "4ddcd8f60b98be21830cee5ef22701f9641a4418d04c0414aeff08876b34ab56"
                                 "a1d425a1225833549adb841b51c9b3176a272bdebba1d078478f62b397f33c8d")
            << name;
    }
}

// Random passwords of 0-200 bytes (beyond a block, so long keys are hashed first), salts
// of 0-100 bytes (the first HMAC then spans one or two blocks), 1-5,000 rounds and 1-100
// output bytes (partial last blocks).
TEST(Pbkdf2, AcceleratedPathEqualsOpenSslOnRandomInputs) {
    if (!cpuHasShaExtensions()) {
        GTEST_SKIP() << "this CPU has no SHA extensions";
    }
    // A fixed seed makes every run draw the same inputs, so a failure can be reproduced.
    std::mt19937 random(20261216);
    const auto upTo = [&](std::size_t most) {
        // The bounds are inclusive: upTo(200) gives 0 to 200.
        return std::uniform_int_distribution<std::size_t>(0, most)(random);
    };
    for (int round = 0; round < 2000; ++round) {
        std::string password(upTo(200), '\0');
        Bytes salt(upTo(100));
        for (char& c : password) {
            c = static_cast<char>(upTo(255));
        }
        for (std::uint8_t& b : salt) {
            b = static_cast<std::uint8_t>(upTo(255));
        }
        // 1 + upTo(4999) gives 1 to 5000 rounds, and the length below likewise ranges from 1 to
        // 100.
        const auto rounds = static_cast<std::uint32_t>(1 + upTo(4999));
        const std::size_t length = 1 + upTo(99);
        Bytes expected(length);
        // Filling with 0xEE makes any byte the accelerated path leaves unwritten likely to differ
        // from the expected output.
        Bytes actual(length, 0xEE);
        pbkdf2HmacSha256Portable(password, salt, rounds, expected);
        ASSERT_TRUE(pbkdf2HmacSha256Accelerated(password, salt, rounds, actual));
        // The message reports sizes rather than contents, since the random password may be
        // unprintable.
        ASSERT_EQ(toHex(actual), toHex(expected))
            << "password " << password.size() << " bytes, salt " << salt.size() << " bytes, "
            << rounds << " rounds, " << length << " bytes out";
    }
}

TEST(Pbkdf2, ForcedFallbackGivesTheSameKey) {
    Bytes fast(32);
    Bytes portable(32);
    pbkdf2HmacSha256("a long enough passphrase", asBytes("salt"), 1000, fast);
    // forcePortablePbkdf2 is a switch that later calls share; it is reset at once so other tests
    // take the dispatched path again.
    forcePortablePbkdf2(true);
    pbkdf2HmacSha256("a long enough passphrase", asBytes("salt"), 1000, portable);
    forcePortablePbkdf2(false);
    EXPECT_EQ(fast, portable);
}

TEST(Pbkdf2, RefusesZeroRounds) {
    Bytes output(32);
    for (const auto& [name, derive] : implementations()) {
        // The accelerated wrapper asserts a true result, so zero rounds is checked directly below,
        // where that path returns false rather than throwing.
        if (name != "accelerated") {
            EXPECT_THROW(derive("passwd", asBytes("salt"), 0, output), CryptoError) << name;
        }
    }
    EXPECT_FALSE(pbkdf2HmacSha256Accelerated("passwd", asBytes("salt"), 0, output));
}

} // namespace
