// The only tests that pay for 600,000 rounds.
#include "crypto/SecureRandom.h"
#include "support/TestBytes.h"
#include "vault/VaultCrypto.h"
#include "vault/VaultFixtures.h"

#include <gtest/gtest.h>

using namespace pellmora;
using namespace pellmora::testing;

namespace {

// Every refusal below must produce exactly this text. The limits count UTF-16 units, not bytes:
// `repeat(emoji, 7) + "a"` is 29 bytes but only 15 units, so it is refused.
const std::string lengthMessage = "Use a passphrase of 16–1,024 characters.";
const std::string emoji = "\xF0\x9F\x94\x91"; // 2 UTF-16 units

// Joins `times` copies of `text`. A count of zero gives an empty string.
std::string repeat(const std::string& text, std::size_t times) {
    std::string result;
    for (std::size_t i = 0; i < times; ++i) {
        result += text;
    }
    return result;
}

TEST(Derivation, RefusesPassphrasesOutsideTheLimitsWithoutDeriving) {
    for (const std::string& passphrase :
         {std::string(15, 'a'), std::string(1025, 'a'), repeat(emoji, 7) + "a", repeat(emoji, 513),
          std::string()}) {
        // The streamed byte size tells which passphrase in the list failed. The empty passphrase
        // is refused the same way as the others.
        EXPECT_EQ(vaultFailureOf([&] { VaultCrypto::derive(passphrase, testSalt()); }),
                  lengthMessage)
            << passphrase.size();
    }
    // A valid 20-character passphrase with a 31-byte salt is refused with the same
    // passphrase-length message, so a wrong salt length cannot be told apart by its message.
    EXPECT_EQ(vaultFailureOf([&] { VaultCrypto::derive(std::string(20, 'a'), Bytes(31, 0)); }),
              lengthMessage);
}

TEST(Derivation, MatchesPbkdf2WithTheFixedRoundsAtBothLimits) {
    // 16 units (8 emoji) and 1,024 units: both accepted, each a full 32-byte key.
    const crypto::SecretBytes shortest = VaultCrypto::derive(repeat(emoji, 8), testSalt());
    EXPECT_EQ(toHex(shortest), "2850f0d97065921f05ec2b3c9dd1380b25b6d4f55064e8187bf3a241d121922e");
    // Exactly 1,024 single-unit characters is the upper limit and is still derived. The next line
    // checks that the two limits give different keys.
    const crypto::SecretBytes longest = VaultCrypto::derive(std::string(1024, 'a'), testSalt());
    EXPECT_NE(shortest, longest);

    // Reference values from another PBKDF2-HMAC-SHA256 implementation (Python's hashlib).
    const crypto::SecretBytes key =
        VaultCrypto::derive("correct horse battery staple", Bytes(32, 0));
    EXPECT_EQ(toHex(key), "964f8c1774d56c99559210bd65fd50e18a3cf82afe1cbcc8d9cc481a7d3435c5");
    // Nothing is trimmed: a trailing space is another passphrase.
    EXPECT_NE(toHex(key),
              toHex(VaultCrypto::derive("correct horse battery staple ", Bytes(32, 0))));
}

TEST(Derivation, KeyOpensWhatItSealed) {
    // Each run seals with a new random salt of the required length.
    const Bytes salt = crypto::randomBytes(VaultCrypto::saltLength);
    const crypto::SecretBytes key = VaultCrypto::derive("a long enough passphrase", salt);
    const EncryptedVault vault = VaultCrypto::seal(someLogins(2), key, salt, std::nullopt);
    // Derives again from the salt stored in the sealed vault, not from the local `salt`. So
    // opening depends on the vault carrying its own salt.
    const crypto::SecretBytes again = VaultCrypto::derive("a long enough passphrase", vault.salt);
    EXPECT_EQ(VaultCrypto::open(vault, again), someLogins(2));
    // This passphrase differs only in its last letter. Opening with the resulting key must fail
    // with the generic message.
    const crypto::SecretBytes wrong = VaultCrypto::derive("a long enough passphrasf", vault.salt);
    EXPECT_EQ(vaultFailureOf([&] { VaultCrypto::open(vault, wrong); }),
              "The passphrase is incorrect or the vault has been changed or damaged.");
}

} // namespace
