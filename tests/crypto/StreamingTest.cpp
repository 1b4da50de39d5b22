// Sealing and encoding in pieces: whatever the pieces, the bytes are those of the one-shot
// functions, which the published vectors check.
#include "crypto/AesGcm.h"
#include "crypto/Base64.h"
#include "crypto/ByteSink.h"
#include "crypto/CryptoError.h"
#include "crypto/Sha256.h"

#include <gtest/gtest.h>
#include <random>

using namespace pellmora;
using namespace pellmora::crypto;

namespace {

Bytes randomBytes(std::size_t size) {
    std::mt19937 random(static_cast<unsigned>(size));
    Bytes bytes(size);
    for (std::uint8_t& byte : bytes) {
        byte = static_cast<std::uint8_t>(random());
    }
    return bytes;
}

// Text written to it, kept as it came.
class TextSink final : public ByteSink {
public:
    using ByteSink::write;
    void write(ByteView piece) override { text.append(asText(piece)); }
    std::string text;
};

// Writes `bytes` to `sink` in pieces of `piece` bytes (the last one shorter).
void writeInPieces(ByteSink& sink, ByteView bytes, std::size_t piece) {
    for (std::size_t at = 0; at < bytes.size(); at += piece) {
        sink.write(bytes.subspan(at, std::min(piece, bytes.size() - at)));
    }
}

// Lengths around the steps of the sinks (48 KiB of Base64 input, 64 KiB of cipher and
// block), pieces from single bytes to more than a block.
constexpr std::size_t lengths[] = {0, 1, 2, 3, 4, 47, 49151, 49152, 49153, 65537, 200003};
constexpr std::size_t pieces[] = {1, 2, 3, 7, 4096, 65536, 70001};

TEST(Streaming, Base64InPiecesIsTheWholeEncoding) {
    for (const std::size_t length : lengths) {
        const Bytes bytes = randomBytes(length);
        for (const std::size_t piece : pieces) {
            if (piece < 7 && length > 70000) {
                continue; // a million calls prove nothing more
            }
            TextSink text;
            Base64Sink base64(text);
            writeInPieces(base64, bytes, piece);
            base64.finish();
            EXPECT_EQ(text.text, base64Encode(bytes)) << length << " bytes in pieces of " << piece;
        }
    }
}

TEST(Streaming, SealingInPiecesThroughBlocksIsTheWholeSealing) {
    const Bytes key = randomBytes(32);
    const Bytes nonce = randomBytes(12);
    const std::string label = "label";
    for (const std::size_t length : lengths) {
        const Bytes plaintext = randomBytes(length);
        const std::string expected =
            base64Encode(aesGcmSeal(key, nonce, plaintext, asBytes(label)));
        for (const std::size_t piece : pieces) {
            if (piece < 7 && length > 70000) {
                continue;
            }
            TextSink text;
            Base64Sink base64(text);
            GcmSealingSink cipher(key, nonce, asBytes(label), base64);
            BlockSink block(cipher, 1000); // a block size the others do not divide
            writeInPieces(block, plaintext, piece);
            block.flush();
            cipher.finish();
            base64.finish();
            EXPECT_EQ(text.text, expected) << length << " bytes in pieces of " << piece;
        }
    }
}

TEST(Streaming, RefusesWrongKeyAndNonceSizesBeforeWriting) {
    TextSink text;
    EXPECT_THROW(GcmSealingSink(Bytes(31, 0), Bytes(12, 0), {}, text), CryptoError);
    EXPECT_THROW(GcmSealingSink(Bytes(32, 0), Bytes(16, 0), {}, text), CryptoError);
    EXPECT_EQ(text.text, "");
}

} // namespace
