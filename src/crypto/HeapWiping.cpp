// Every block of the heap is wiped when it is freed, whoever allocated it: the vault's
// records, the copies of the login list, Qt's strings behind the passphrase fields and
// labels, the decrypted JSON. Linked into the executables only (an object library), it
// replaces `free` and `realloc` for the whole process, Qt and the C++ library included,
// so no freed memory keeps a secret. glibc's own M_PERTURB would not do: blocks kept in
// the per-thread cache are never perturbed.
//
// The sanitizer build leaves this out: AddressSanitizer replaces the allocator itself and
// fills freed blocks on request (ASAN_OPTIONS max_free_fill_size).
#include <cstring>
#include <dlfcn.h>
#include <malloc.h>

namespace {

using FreeFunction = void (*)(void*);
using ReallocFunction = void* (*)(void*, std::size_t);

FreeFunction systemFree = nullptr;
ReallocFunction systemRealloc = nullptr;

// Resolved before main. Until then (dlsym may itself free), a freed block is left alone:
// nothing secret exists that early, and leaking a block is safe.
[[gnu::constructor(101)]] void resolveSystemAllocator() {
    systemFree = reinterpret_cast<FreeFunction>(::dlsym(RTLD_NEXT, "free"));
    systemRealloc = reinterpret_cast<ReallocFunction>(::dlsym(RTLD_NEXT, "realloc"));
}

void wipeBlock(void* block, std::size_t from) {
    const std::size_t size = ::malloc_usable_size(block);
    if (size > from) {
        ::explicit_bzero(static_cast<char*>(block) + from, size - from);
    }
}

} // namespace

extern "C" {

void free(void* block) noexcept {
    if (block == nullptr || systemFree == nullptr) {
        return;
    }
    wipeBlock(block, 0);
    systemFree(block);
}

// A block that moves is copied, the old one wiped and freed; a block that shrinks in
// place gives back a wiped tail.
void* realloc(void* block, std::size_t size) noexcept {
    if (block == nullptr) {
        return ::malloc(size);
    }
    if (size == 0) {
        free(block);
        return nullptr;
    }
    const std::size_t held = ::malloc_usable_size(block);
    if (size <= held) {
        wipeBlock(block, size);
        return systemRealloc != nullptr ? systemRealloc(block, size) : block;
    }
    void* moved = ::malloc(size);
    if (moved == nullptr) {
        return nullptr; // the old block stays valid, as realloc promises
    }
    std::memcpy(moved, block, held);
    free(block);
    return moved;
}

} // extern "C"
