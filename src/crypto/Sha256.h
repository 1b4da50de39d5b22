#pragma once

#include "crypto/ByteSink.h"
#include "crypto/Bytes.h"

#include <array>
#include <memory>

namespace pellmora::crypto {

using Sha256Digest = std::array<std::uint8_t, 32>;

Sha256Digest sha256(ByteView data);

// Hands every piece on to `next` and hashes it on the way: the digest of a text written in
// pieces (the vault file as it is saved) without reading it back or holding it whole. The
// hashing runs on a thread of its own, one piece behind the writes, so it overlaps making
// and writing the next piece; a piece is hashed only once `next` took it. digest() is
// sha256 of all the pieces; nothing may be written after it.
class Sha256Sink final : public ByteSink {
public:
    explicit Sha256Sink(ByteSink& next);
    ~Sha256Sink() override;
    Sha256Sink(const Sha256Sink&) = delete;
    Sha256Sink& operator=(const Sha256Sink&) = delete;

    using ByteSink::write;
    void write(ByteView piece) override;
    Sha256Digest digest();

private:
    struct Hashing;
    ByteSink& next_;
    std::unique_ptr<Hashing> hashing_;
};

} // namespace pellmora::crypto
