/*
 * Hashes bytes with XXH3-128, either at once through contentDigest or piece by piece through
 * ContentDigestSink, which forwards each piece and feeds a streaming state. Both paths end in
 * canonical, so the same bytes give the same digest.
 */
#include "files/ContentDigest.h"

#include <new>
#include <xxhash.h>

namespace pellmora::files {

namespace {

// The canonical form fixes the byte order, so the digest bytes do not depend on the host.
ContentDigest canonical(XXH128_hash_t hash) {
    XXH128_canonical_t bytes;
    XXH128_canonicalFromHash(&bytes, hash);
    ContentDigest digest{};
    static_assert(sizeof(bytes.digest) == digest.size());
    std::copy(std::begin(bytes.digest), std::end(bytes.digest), digest.begin());
    return digest;
}

} // namespace

ContentDigest contentDigest(ByteView bytes) {
    return canonical(XXH3_128bits(bytes.data(), bytes.size()));
}

struct ContentDigestSink::State {
    struct Free {
        void operator()(XXH3_state_t* state) const { XXH3_freeState(state); }
    };
    std::unique_ptr<XXH3_state_t, Free> hashing{XXH3_createState()};
};

ContentDigestSink::ContentDigestSink(ByteSink& next)
    : next_(next)
    , state_(std::make_unique<State>()) {
    if (!state_->hashing || XXH3_128bits_reset(state_->hashing.get()) != XXH_OK) {
        throw std::bad_alloc();
    }
}

ContentDigestSink::~ContentDigestSink() = default;

void ContentDigestSink::write(ByteView piece) {
    // The piece is forwarded first: if next throws, it is not hashed, so the digest covers only
    // what was handed on.
    next_.write(piece);
    // Only fails for a null state, which the constructor ruled out.
    XXH3_128bits_update(state_->hashing.get(), piece.data(), piece.size());
}

ContentDigest ContentDigestSink::digest() const {
    return canonical(XXH3_128bits_digest(state_->hashing.get()));
}

} // namespace pellmora::files
