#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

namespace pellmora::passwords {

// Uniform indices below a bound, from random bytes fetched a block at a time: a 32-bit value
// is kept only below the largest multiple of the bound and drawn again otherwise (rejection
// sampling), so no index is more likely than another. The block is wiped when dropped, since
// it decides a password.
class RandomIndices {
public:
    // Fills a buffer with random bytes; crypto::fillRandom, or a fixed sequence in tests.
    using Source = void (*)(std::span<std::uint8_t>);

    explicit RandomIndices(Source source);
    ~RandomIndices();
    RandomIndices(const RandomIndices&) = delete;
    RandomIndices& operator=(const RandomIndices&) = delete;

    // An index from 0 to bound - 1; `bound` is from 1 to 2^32.
    std::size_t below(std::size_t bound);

private:
    std::uint32_t next();

    Source source_;
    std::array<std::uint8_t, 256> block_{};
    std::size_t used_ = block_.size();
};

} // namespace pellmora::passwords
