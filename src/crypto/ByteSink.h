#pragma once

#include "crypto/Bytes.h"
#include "crypto/Wipe.h"

#include <cstddef>

namespace pellmora {

// Where bytes made in pieces go next: a cipher, an encoder, the file being saved. A text of
// megabytes goes through a chain of sinks in pieces, so no stage holds a copy of all of it.
class ByteSink {
public:
    virtual ~ByteSink() = default;
    virtual void write(ByteView piece) = 0;
    void write(std::string_view text) { write(asBytes(text)); }
};

namespace crypto {

// Gathers small pieces into blocks of `blockSize` before handing them on, so the stages
// after it (a cipher, a system call) run once per block rather than once per piece. The
// block is wiped when dropped: it may hold secrets.
class BlockSink final : public ByteSink {
public:
    static constexpr std::size_t defaultBlockSize = 64 * 1024;

    explicit BlockSink(ByteSink& next, std::size_t blockSize = defaultBlockSize);
    using ByteSink::write;
    void write(ByteView piece) override;
    // Hands on what is left. Nothing may be written after it.
    void flush();

private:
    ByteSink& next_;
    SecretBytes block_;
    std::size_t used_ = 0;
};

// Counts what is written and keeps none of it: the length of a text that is written in
// pieces, found before it is written for real.
class CountingSink final : public ByteSink {
public:
    using ByteSink::write;
    void write(ByteView piece) override { count += piece.size(); }

    std::size_t count = 0;
};

// Appends every piece to a buffer that is wiped when dropped: a whole text in memory, for
// the callers that need one.
class CollectingSink final : public ByteSink {
public:
    using ByteSink::write;
    void write(ByteView piece) override { bytes.insert(bytes.end(), piece.begin(), piece.end()); }

    SecretBytes bytes;
};

} // namespace crypto

} // namespace pellmora
