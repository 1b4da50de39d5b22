#include "HeapCounter.h"

#include <atomic>
#include <cstdlib>
#include <malloc.h>
#include <new>

namespace {

std::atomic<std::size_t> inUse{0};
std::atomic<std::size_t> peak{0};
std::atomic<std::size_t> base{0};

void* counted(void* pointer) {
    if (pointer == nullptr) {
        throw std::bad_alloc();
    }
    const std::size_t now = inUse += malloc_usable_size(pointer);
    std::size_t seen = peak.load();
    while (now > seen && !peak.compare_exchange_weak(seen, now)) {
    }
    return pointer;
}

void uncounted(void* pointer) {
    if (pointer != nullptr) {
        inUse -= malloc_usable_size(pointer);
        std::free(pointer);
    }
}

} // namespace

namespace pellmora::bench {

std::size_t heapInUse() {
    return inUse.load();
}

void startPeak() {
    base = inUse.load();
    peak = base.load();
}

std::size_t peakSinceStart() {
    return peak.load() - base.load();
}

} // namespace pellmora::bench

void* operator new(std::size_t size) {
    return counted(std::malloc(size));
}
void* operator new(std::size_t size, std::align_val_t alignment) {
    const auto align = static_cast<std::size_t>(alignment);
    return counted(std::aligned_alloc(align, (size + align - 1) / align * align));
}
void operator delete(void* pointer) noexcept {
    uncounted(pointer);
}
void operator delete(void* pointer, std::size_t) noexcept {
    uncounted(pointer);
}
void operator delete(void* pointer, std::align_val_t) noexcept {
    uncounted(pointer);
}
void operator delete(void* pointer, std::size_t, std::align_val_t) noexcept {
    uncounted(pointer);
}
