// PBKDF2-HMAC-SHA256 on the x86 SHA extensions. Each round of PBKDF2 hashes a 32-byte
// value twice (HMAC inner, then outer), and both messages are exactly one block once the
// HMAC key blocks are absorbed: so the inner and outer states are computed once, and each
// round is two compressions on fixed-padding blocks, kept in registers as 32-bit words.
#include "crypto/Pbkdf2.h"
#include "crypto/Wipe.h"

#include <openssl/sha.h>

#if defined(__x86_64__) || defined(__i386__)
#include <cpuid.h>
#include <immintrin.h>

#define PELLMORA_SHA_TARGET __attribute__((target("sha,sse4.1,ssse3")))
// The round loop must see the compression and the layout changes inline: a call passes
// the state and block through memory, which costs more than the conversions themselves.
#define PELLMORA_SHA_INLINE PELLMORA_SHA_TARGET __attribute__((always_inline)) inline

namespace pellmora::crypto {

namespace {

alignas(16) constexpr std::uint32_t roundConstants[64] = {
    0x428a2f98, 0x71374491, 0xb5c0fbcf, 0xe9b5dba5, 0x3956c25b, 0x59f111f1, 0x923f82a4, 0xab1c5ed5,
    0xd807aa98, 0x12835b01, 0x243185be, 0x550c7dc3, 0x72be5d74, 0x80deb1fe, 0x9bdc06a7, 0xc19bf174,
    0xe49b69c1, 0xefbe4786, 0x0fc19dc6, 0x240ca1cc, 0x2de92c6f, 0x4a7484aa, 0x5cb0a9dc, 0x76f988da,
    0x983e5152, 0xa831c66d, 0xb00327c8, 0xbf597fc7, 0xc6e00bf3, 0xd5a79147, 0x06ca6351, 0x14292967,
    0x27b70a85, 0x2e1b2138, 0x4d2c6dfc, 0x53380d13, 0x650a7354, 0x766a0abb, 0x81c2c92e, 0x92722c85,
    0xa2bfe8a1, 0xa81a664b, 0xc24b8b70, 0xc76c51a3, 0xd192e819, 0xd6990624, 0xf40e3585, 0x106aa070,
    0x19a4c116, 0x1e376c08, 0x2748774c, 0x34b0bcb5, 0x391c0cb3, 0x4ed8aa4a, 0x5b9cca4f, 0x682e6ff3,
    0x748f82ee, 0x78a5636f, 0x84c87814, 0x8cc70208, 0x90befffa, 0xa4506ceb, 0xbef9a3f7, 0xc67178f2};

alignas(16) constexpr std::uint32_t initialHash[8] = {
    0x6a09e667, 0xbb67ae85, 0x3c6ef372, 0xa54ff53a, 0x510e527f, 0x9b05688c, 0x1f83d9ab, 0x5be0cd19};

// The SHA-256 state as the rounds instruction wants it: words A,B,E,F and C,D,G,H.
struct State {
    __m128i abef;
    __m128i cdgh;
};

// A 64-byte message block as sixteen native-order words, four to a register.
struct Block {
    __m128i w[4];
};

PELLMORA_SHA_INLINE State stateFromWords(__m128i abcd, __m128i efgh) {
    const __m128i badc = _mm_shuffle_epi32(abcd, 0xB1);
    const __m128i hgfe = _mm_shuffle_epi32(efgh, 0x1B);
    return {_mm_alignr_epi8(badc, hgfe, 8), _mm_blend_epi16(hgfe, badc, 0xF0)};
}

// Back to words A..D and E..H in lane order.
PELLMORA_SHA_INLINE void wordsFromState(const State& state, __m128i& abcd, __m128i& efgh) {
    const __m128i feba = _mm_shuffle_epi32(state.abef, 0x1B);
    const __m128i dchg = _mm_shuffle_epi32(state.cdgh, 0xB1);
    abcd = _mm_blend_epi16(feba, dchg, 0xF0);
    efgh = _mm_alignr_epi8(dchg, feba, 8);
}

// One compression: 16 groups of four rounds, the message schedule extended in place.
PELLMORA_SHA_INLINE State compress(State state, Block block) {
    const State saved = state;
    __m128i* w = block.w;
    // Fully unrolled, so the four message registers are indexed at compile time.
#pragma GCC unroll 16
    for (int group = 0; group < 16; ++group) {
        const __m128i k =
            _mm_load_si128(reinterpret_cast<const __m128i*>(roundConstants + 4 * group));
        __m128i message = _mm_add_epi32(w[group % 4], k);
        state.cdgh = _mm_sha256rnds2_epu32(state.cdgh, state.abef, message);
        if (group >= 3 && group <= 14) {
            __m128i& next = w[(group + 1) % 4];
            next = _mm_add_epi32(next, _mm_alignr_epi8(w[group % 4], w[(group + 3) % 4], 4));
            next = _mm_sha256msg2_epu32(next, w[group % 4]);
        }
        message = _mm_shuffle_epi32(message, 0x0E);
        state.abef = _mm_sha256rnds2_epu32(state.abef, state.cdgh, message);
        if (group >= 1 && group <= 12) {
            __m128i& previous = w[(group + 3) % 4];
            previous = _mm_sha256msg1_epu32(previous, w[group % 4]);
        }
    }
    return {_mm_add_epi32(state.abef, saved.abef), _mm_add_epi32(state.cdgh, saved.cdgh)};
}

PELLMORA_SHA_INLINE Block blockFromBytes(const std::uint8_t* bytes) {
    const __m128i bigEndian = _mm_set_epi64x(0x0c0d0e0f08090a0bULL, 0x0405060700010203ULL);
    Block block;
    for (int i = 0; i < 4; ++i) {
        block.w[i] = _mm_shuffle_epi8(
            _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + 16 * i)), bigEndian);
    }
    return block;
}

PELLMORA_SHA_TARGET State initialState() {
    return stateFromWords(_mm_load_si128(reinterpret_cast<const __m128i*>(initialHash)),
                          _mm_load_si128(reinterpret_cast<const __m128i*>(initialHash + 4)));
}

// The block that follows a 64-byte key block when hashing a 32-byte value: the value, the
// 0x80 marker and the message length of 96 bytes (768 bits).
PELLMORA_SHA_INLINE Block digestBlock(__m128i abcd, __m128i efgh) {
    return {{abcd, efgh, _mm_set_epi32(0, 0, 0, static_cast<int>(0x80000000u)),
             _mm_set_epi32(768, 0, 0, 0)}};
}

// SHA-256 of one key block followed by `message` (as two pieces), starting from the
// key block's state: the first HMAC of each output block, over salt || INT(i).
PELLMORA_SHA_TARGET void hashAfterKeyBlock(State state, ByteView first, ByteView second,
                                           __m128i& abcd, __m128i& efgh) {
    alignas(16) std::uint8_t buffer[128];
    std::size_t filled = 0;
    const std::uint64_t bits = (64 + first.size() + second.size()) * 8;
    for (const ByteView piece : {first, second}) {
        for (const std::uint8_t byte : piece) {
            buffer[filled++] = byte;
            if (filled == 64) {
                state = compress(state, blockFromBytes(buffer));
                filled = 0;
            }
        }
    }
    buffer[filled++] = 0x80;
    const std::size_t end = filled <= 56 ? 64 : 128;
    while (filled < end - 8) {
        buffer[filled++] = 0;
    }
    for (int shift = 56; shift >= 0; shift -= 8) {
        buffer[filled++] = static_cast<std::uint8_t>(bits >> shift);
    }
    for (std::size_t offset = 0; offset < end; offset += 64) {
        state = compress(state, blockFromBytes(buffer + offset));
    }
    wordsFromState(state, abcd, efgh);
    wipe(buffer, sizeof buffer);
}

struct HmacStates {
    State inner;
    State outer;
};

// Absorbs the two padded key blocks once; a key longer than a block is hashed first.
PELLMORA_SHA_TARGET HmacStates keyStates(std::string_view password) {
    alignas(16) std::uint8_t key[64] = {};
    if (password.size() > sizeof key) {
        SHA256(reinterpret_cast<const unsigned char*>(password.data()), password.size(), key);
    } else {
        std::copy(password.begin(), password.end(), key);
    }
    alignas(16) std::uint8_t pad[64];
    HmacStates states;
    for (std::size_t i = 0; i < 64; ++i) {
        pad[i] = key[i] ^ 0x36;
    }
    states.inner = compress(initialState(), blockFromBytes(pad));
    for (std::size_t i = 0; i < 64; ++i) {
        pad[i] = key[i] ^ 0x5c;
    }
    states.outer = compress(initialState(), blockFromBytes(pad));
    wipe(key, sizeof key);
    wipe(pad, sizeof pad);
    return states;
}

// T_i = U_1 xor U_2 xor ... xor U_rounds, written big-endian into `out` (up to 32 bytes).
PELLMORA_SHA_TARGET void outputBlock(const HmacStates& hmac, ByteView salt, std::uint32_t index,
                                     std::uint32_t rounds, std::span<std::uint8_t> out) {
    const std::uint8_t indexBytes[4] = {
        static_cast<std::uint8_t>(index >> 24), static_cast<std::uint8_t>(index >> 16),
        static_cast<std::uint8_t>(index >> 8), static_cast<std::uint8_t>(index)};
    __m128i abcd;
    __m128i efgh;
    hashAfterKeyBlock(hmac.inner, salt, indexBytes, abcd, efgh);
    wordsFromState(compress(hmac.outer, digestBlock(abcd, efgh)), abcd, efgh);
    __m128i sumAbcd = abcd;
    __m128i sumEfgh = efgh;
    for (std::uint32_t round = 1; round < rounds; ++round) {
        wordsFromState(compress(hmac.inner, digestBlock(abcd, efgh)), abcd, efgh);
        wordsFromState(compress(hmac.outer, digestBlock(abcd, efgh)), abcd, efgh);
        sumAbcd = _mm_xor_si128(sumAbcd, abcd);
        sumEfgh = _mm_xor_si128(sumEfgh, efgh);
    }
    const __m128i bigEndian = _mm_set_epi64x(0x0c0d0e0f08090a0bULL, 0x0405060700010203ULL);
    alignas(16) std::uint8_t bytes[32];
    _mm_store_si128(reinterpret_cast<__m128i*>(bytes), _mm_shuffle_epi8(sumAbcd, bigEndian));
    _mm_store_si128(reinterpret_cast<__m128i*>(bytes + 16), _mm_shuffle_epi8(sumEfgh, bigEndian));
    std::copy(bytes, bytes + out.size(), out.begin());
    wipe(bytes, sizeof bytes);
}

} // namespace

bool cpuHasShaExtensions() {
    static const bool available = [] {
        unsigned int a = 0, b = 0, c = 0, d = 0;
        if (__get_cpuid(1, &a, &b, &c, &d) == 0) {
            return false;
        }
        const bool ssse3 = (c & bit_SSSE3) != 0;
        const bool sse41 = (c & bit_SSE4_1) != 0;
        if (__get_cpuid_count(7, 0, &a, &b, &c, &d) == 0) {
            return false;
        }
        return ssse3 && sse41 && (b & bit_SHA) != 0;
    }();
    return available;
}

bool pbkdf2HmacSha256Accelerated(std::string_view password, ByteView salt, std::uint32_t rounds,
                                 std::span<std::uint8_t> output) {
    if (!cpuHasShaExtensions() || rounds == 0) {
        return false;
    }
    HmacStates hmac = keyStates(password);
    std::uint32_t index = 1;
    for (std::size_t offset = 0; offset < output.size(); offset += 32, ++index) {
        outputBlock(hmac, salt, index, rounds,
                    output.subspan(offset, std::min<std::size_t>(32, output.size() - offset)));
    }
    wipe(&hmac, sizeof hmac);
    return true;
}

} // namespace pellmora::crypto

#else

namespace pellmora::crypto {

bool cpuHasShaExtensions() {
    return false;
}

bool pbkdf2HmacSha256Accelerated(std::string_view, ByteView, std::uint32_t,
                                 std::span<std::uint8_t>) {
    return false;
}

} // namespace pellmora::crypto

#endif
