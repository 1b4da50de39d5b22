#include "crypto/Wipe.h"

#include <alloca.h>
#include <new>
#include <openssl/crypto.h>
#include <string.h>
#include <sys/mman.h>
#include <unistd.h>

namespace pellmora::crypto {

void wipe(void* data, std::size_t size) {
    if (data != nullptr && size > 0) {
        OPENSSL_cleanse(data, size);
    }
}

bool equalSecrets(std::span<const std::uint8_t> a, std::span<const std::uint8_t> b) {
    return a.size() == b.size() && CRYPTO_memcmp(a.data(), b.data(), a.size()) == 0;
}

void wipe(std::string& text) {
    // The whole capacity, so short-string storage and spare room are covered too.
    wipe(text.data(), text.capacity());
    text.clear();
}

// Not inlined, so the area lies below the caller's frame; explicit_bzero is never
// optimised away.
[[gnu::noinline]] void burnStack(std::size_t bytes) {
    void* area = alloca(bytes);
    ::explicit_bzero(area, bytes);
    asm volatile("" : : "r"(area) : "memory");
}

namespace {

std::size_t pageSize() {
    return static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
}

} // namespace

LockedKeyBuffer::LockedKeyBuffer() {
    void* page =
        ::mmap(nullptr, pageSize(), PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (page == MAP_FAILED) {
        throw std::bad_alloc();
    }
    page_ = static_cast<std::uint8_t*>(page);
    // Both are best effort: a refused lock (RLIMIT_MEMLOCK) still leaves a working key.
    locked_ = ::mlock(page, pageSize()) == 0;
    ::madvise(page, pageSize(), MADV_DONTDUMP);
}

LockedKeyBuffer::~LockedKeyBuffer() {
    wipe(page_, pageSize());
    if (locked_) {
        ::munlock(page_, pageSize());
    }
    ::munmap(page_, pageSize());
}

} // namespace pellmora::crypto
