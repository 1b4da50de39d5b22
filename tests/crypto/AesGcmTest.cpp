/*
 * Checks the AES-GCM seal and open functions against published vectors, through round trips, and
 * by feeding them tampered or mis-sized input. aesGcmSeal returns the ciphertext with the tag
 * appended. aesGcmOpen takes that same buffer with the same key, nonce and associated data, and
 * throws CryptoError when anything fails to authenticate.
 */
#include "crypto/AesGcm.h"

#include "crypto/CryptoError.h"
#include "support/TestBytes.h"

#include <gtest/gtest.h>

using namespace pellmora;
using namespace pellmora::crypto;
using pellmora::testing::fromHex;
using pellmora::testing::toHex;

namespace {

// Test cases 14 and 16 of McGrew and Viega's paper that defines GCM.
TEST(AesGcm, MatchesPublishedVectors) {
    const Bytes zeroKey(32, 0);
    const Bytes zeroNonce(12, 0);
    // With empty plaintext and empty associated data the sealed output is the 16-byte tag alone,
    // hence 32 hex digits.
    EXPECT_EQ(toHex(aesGcmSeal(zeroKey, zeroNonce, {}, {})), "530f8afbc74536b9a963b4f1c4cb738b");

    const Bytes key = fromHex("feffe9928665731c6d6a8f9467308308feffe9928665731c6d6a8f9467308308");
    const Bytes nonce = fromHex("cafebabefacedbaddecaf888");
    const Bytes plaintext = fromHex(
        "d9313225f88406e5a55909c5aff5269a86a7a9531534f7da2e4c303d8a318a721c3c0c95956809532fcf0e24"
        "49a6b525b16aedf5aa0de657ba637b39");
    const Bytes aad = fromHex("feedfacedeadbeeffeedfacedeadbeefabaddad2");
    // Sixty plaintext bytes give sixty ciphertext bytes followed by the 16-byte tag, 152 hex
    // digits in all.
    EXPECT_EQ(toHex(aesGcmSeal(key, nonce, plaintext, aad)),
              "522dc1f099567d07f47f37a32a84427d643a8cdcbfe5c0c97598a2bd2555d1aa8cb08e48590dbb3da7b0"
              "8b1056828838c5f61e6393ba7a0abcc9f662"
              "76fc6ece0f4e1768cddf8853bb2d551b");
}

TEST(AesGcm, OpensWhatItSealsAndAppendsTheTag) {
    const Bytes key(32, 7);
    const Bytes nonce(12, 9);
    const std::string message = "correct horse battery staple";
    const Bytes sealed = aesGcmSeal(key, nonce, asBytes(message), asBytes("label"));
    // The ciphertext is as long as the plaintext, so all the growth is the appended tag.
    EXPECT_EQ(sealed.size(), message.size() + gcmTagLength);
    // Open needs the identical associated data; its SecretBytes result is compared as text.
    const SecretBytes opened = aesGcmOpen(key, nonce, sealed, asBytes("label"));
    EXPECT_EQ(std::string(opened.begin(), opened.end()), message);
}

TEST(AesGcm, RefusesAnyChangedInput) {
    const Bytes key(32, 7);
    const Bytes nonce(12, 9);
    const Bytes sealed = aesGcmSeal(key, nonce, asBytes("secret"), asBytes("label"));

    Bytes flippedBody = sealed;
    // Each copy differs from the valid input in a single bit: in the body, the tag, the key or the
    // nonce.
    flippedBody[0] ^= 1;
    Bytes flippedTag = sealed;
    // back() is the last byte, which lies inside the tag.
    flippedTag.back() ^= 1;
    Bytes otherKey = key;
    otherKey[31] ^= 1;
    Bytes otherNonce = nonce;
    otherNonce[0] ^= 1;

    EXPECT_THROW(aesGcmOpen(key, nonce, flippedBody, asBytes("label")), CryptoError);
    EXPECT_THROW(aesGcmOpen(key, nonce, flippedTag, asBytes("label")), CryptoError);
    EXPECT_THROW(aesGcmOpen(otherKey, nonce, sealed, asBytes("label")), CryptoError);
    EXPECT_THROW(aesGcmOpen(key, otherNonce, sealed, asBytes("label")), CryptoError);
    EXPECT_THROW(aesGcmOpen(key, nonce, sealed, asBytes("other label")), CryptoError);
    // Empty associated data differs from "label" just as another label does, so it is refused as
    // well.
    EXPECT_THROW(aesGcmOpen(key, nonce, sealed, {}), CryptoError);
    // Fifteen bytes is one short of a tag, so no input of this size can be valid.
    EXPECT_THROW(aesGcmOpen(key, nonce, Bytes(15, 0), asBytes("label")), CryptoError);
}

TEST(AesGcm, RefusesWrongKeyAndNonceSizes) {
    // Seal refuses a 31-byte key and a 16-byte nonce, and open refuses a 16-byte key, so a shorter
    // key is not accepted here.
    EXPECT_THROW(aesGcmSeal(Bytes(31, 0), Bytes(12, 0), {}, {}), CryptoError);
    EXPECT_THROW(aesGcmSeal(Bytes(32, 0), Bytes(16, 0), {}, {}), CryptoError);
    EXPECT_THROW(aesGcmOpen(Bytes(16, 0), Bytes(12, 0), Bytes(16, 0), {}), CryptoError);
}

} // namespace
