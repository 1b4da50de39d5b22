#pragma once

#include "crypto/ByteSink.h"
#include "crypto/Bytes.h"

#include <array>
#include <cstdint>
#include <memory>

namespace pellmora::files {

// What tells one version of the vault file from another: XXH3 with 128 bits over the file's
// bytes. A save compares it with the version this vault last read or wrote, so that another
// writer's change in between is merged, not overwritten. It is no seal (the file's content is
// authenticated by its AES-GCM tag) and needs no resistance to a crafted collision: a program
// that can write the file can replace it anyway. At more than ten gigabytes a second it costs
// a save of the largest vault about a millisecond each way, where SHA-256 cost six.
using ContentDigest = std::array<std::uint8_t, 16>;

ContentDigest contentDigest(ByteView bytes);

// Hands every piece on to `next` and hashes it once `next` took it: the digest of a file
// written in pieces, without reading it back or holding it whole. digest() is
// contentDigest of all the pieces; nothing may be written after it.
class ContentDigestSink final : public ByteSink {
public:
    explicit ContentDigestSink(ByteSink& next);
    ~ContentDigestSink() override;
    ContentDigestSink(const ContentDigestSink&) = delete;
    ContentDigestSink& operator=(const ContentDigestSink&) = delete;

    using ByteSink::write;
    void write(ByteView piece) override;
    ContentDigest digest() const;

private:
    struct State;
    ByteSink& next_;
    std::unique_ptr<State> state_;
};

} // namespace pellmora::files
