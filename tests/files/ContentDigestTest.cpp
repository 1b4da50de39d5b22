// The digest that tells one version of the vault file from another, whole and in pieces.
#include "files/ContentDigest.h"

#include <gtest/gtest.h>
#include <random>
#include <stdexcept>
#include <string>

using namespace pellmora;
using namespace pellmora::files;

namespace {

Bytes randomBytes(std::size_t size, unsigned seed) {
    std::mt19937 random(seed);
    Bytes bytes(size);
    for (std::uint8_t& byte : bytes) {
        byte = static_cast<std::uint8_t>(random());
    }
    return bytes;
}

class Collected final : public ByteSink {
public:
    using ByteSink::write;
    void write(ByteView piece) override { bytes.insert(bytes.end(), piece.begin(), piece.end()); }
    Bytes bytes;
};

// The digest of what went through, whatever the pieces, and every piece handed on unchanged.
TEST(ContentDigest, InPiecesIsTheDigestOfWhatWasHandedOn) {
    for (const std::size_t length : {0, 1, 47, 240, 65537, 1048577}) {
        const Bytes bytes = randomBytes(length, static_cast<unsigned>(length));
        for (const std::size_t piece : {1, 7, 4096, 1048576}) {
            if (piece < 7 && length > 70000) {
                continue;
            }
            Collected file;
            ContentDigestSink hashed(file);
            for (std::size_t at = 0; at < bytes.size(); at += piece) {
                hashed.write(ByteView(bytes).subspan(at, std::min(piece, bytes.size() - at)));
            }
            EXPECT_EQ(hashed.digest(), contentDigest(bytes)) << length << " in pieces of " << piece;
            EXPECT_EQ(file.bytes, bytes) << length << " in pieces of " << piece;
        }
    }
}

// What a save must notice: another writer's version of the same size, one byte apart, at the
// start, in the middle or at the end.
TEST(ContentDigest, TellsApartVersionsOfTheSameSize) {
    const Bytes file = randomBytes(10000, 1);
    for (const std::size_t at : {std::size_t{0}, std::size_t{4999}, std::size_t{9999}}) {
        Bytes changed = file;
        changed[at] ^= 1;
        EXPECT_NE(contentDigest(changed), contentDigest(file)) << at;
    }
    EXPECT_NE(contentDigest(Bytes(1, 0)), contentDigest(Bytes()));
}

// A piece the next stage refuses (the disk is full) is not counted as written.
TEST(ContentDigest, LeavesOutAPieceTheNextStageRefused) {
    class RefusesSecond final : public ByteSink {
    public:
        using ByteSink::write;
        void write(ByteView) override {
            if (++writes == 2) {
                throw std::runtime_error("refused");
            }
        }
        int writes = 0;
    } next;
    ContentDigestSink hashed(next);
    hashed.write(std::string_view("first"));
    EXPECT_THROW(hashed.write(std::string_view("second")), std::runtime_error);
    EXPECT_EQ(hashed.digest(), contentDigest(asBytes(std::string_view("first"))));
}

} // namespace
