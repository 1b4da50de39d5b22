/*
 * Buffers pieces into block_ and hands each full block on; used_ stays below the block size
 * between calls, and flush hands on the partial rest, doing nothing when none is waiting.
 */
#include "crypto/ByteSink.h"

#include <algorithm>
#include <cstring>

namespace pellmora::crypto {

BlockSink::BlockSink(ByteSink& next, std::size_t blockSize)
    : next_(next)
    , block_(blockSize) {}

void BlockSink::write(ByteView piece) {
    while (!piece.empty()) {
        // Only when nothing is buffered: the whole piece goes on unsplit, so next may see more
        // than one block at once.
        if (used_ == 0 && piece.size() >= block_.size()) {
            next_.write(piece); // a whole block or more: no copy needed
            return;
        }
        const std::size_t taken = std::min(piece.size(), block_.size() - used_);
        std::memcpy(block_.data() + used_, piece.data(), taken);
        used_ += taken;
        piece = piece.subspan(taken);
        if (used_ == block_.size()) {
            flush();
        }
    }
}

void BlockSink::flush() {
    if (used_ > 0) {
        next_.write(ByteView(block_.data(), used_));
        used_ = 0;
    }
}

} // namespace pellmora::crypto
