/*
 * Turns random bytes into unbiased indices. next reads four bytes from a 256-byte block that is
 * refilled when used up. below redraws values past the last whole multiple of the bound.
 */
#include "passwords/RandomIndices.h"

#include "crypto/Wipe.h"

namespace pellmora::passwords {

RandomIndices::RandomIndices(Source source)
    : source_(source) {}

RandomIndices::~RandomIndices() {
    crypto::wipe(block_.data(), block_.size());
}

std::size_t RandomIndices::below(std::size_t bound) {
    const std::uint64_t range = std::uint64_t{1} << 32;
    // Bound 10: 2^32 % 10 is 6, so values from 4294967290 up are drawn again.
    const std::uint64_t accepted = range - range % bound;
    for (;;) {
        const std::uint64_t value = next();
        if (value < accepted) {
            return static_cast<std::size_t>(value % bound);
        }
    }
}

std::uint32_t RandomIndices::next() {
    if (used_ == block_.size()) {
        source_(block_);
        used_ = 0;
    }
    std::uint32_t value = 0;
    for (int i = 0; i < 4; ++i) {
        value = value << 8 | block_[used_++];
    }
    return value;
}

} // namespace pellmora::passwords
