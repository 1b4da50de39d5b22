#include "passwords/RandomIndices.h"

#include <deque>
#include <gtest/gtest.h>

using namespace pellmora::passwords;

namespace {

// The 32-bit values the scripted source hands out next, most significant byte first; zeros
// once they run out.
std::deque<std::uint32_t> scripted;

void scriptedSource(std::span<std::uint8_t> buffer) {
    for (std::size_t i = 0; i + 4 <= buffer.size(); i += 4) {
        const std::uint32_t value = scripted.empty() ? 0 : scripted.front();
        if (!scripted.empty()) {
            scripted.pop_front();
        }
        for (std::size_t b = 0; b < 4; ++b) {
            buffer[i + b] = static_cast<std::uint8_t>(value >> (24 - 8 * b));
        }
    }
}

// 2^32 = 552,336 × 7,776 + 2,560: the top 2,560 values would make the first 2,560 words
// likelier than the rest, so they are drawn again; everything below is reduced modulo 7,776.
TEST(RandomIndices, ValuesAboveTheLastWholeMultipleAreDrawnAgain) {
    constexpr std::uint32_t accepted = 4'294'964'736; // 552,336 × 7,776
    scripted = {0xFFFFFFFF, accepted, accepted - 1, 7777, 0xFFFFFFFF, 7775};
    RandomIndices random(scriptedSource);
    EXPECT_EQ(random.below(7776), 7775u); // 0xFFFFFFFF and `accepted` were refused
    EXPECT_EQ(random.below(7776), 1u);
    EXPECT_EQ(random.below(7776), 7775u);
}

// A bound that divides 2^32 refuses nothing: 64 characters take the low six bits.
TEST(RandomIndices, ABoundDividingTheRangeTakesEveryValue) {
    scripted = {0xFFFFFFFF, 0x12345678, 64};
    RandomIndices random(scriptedSource);
    EXPECT_EQ(random.below(64), 63u);
    EXPECT_EQ(random.below(64), 0x38u);
    EXPECT_EQ(random.below(64), 0u);
    EXPECT_EQ(random.below(1), 0u);
}

} // namespace
