/*
 * Replaces global operator new and delete so that each allocation adds its usable size to a
 * running total and each release subtracts it. A peak of that total is kept alongside. startPeak
 * sets a base, and peakSinceStart reports the highest total since then minus that base.
 * peakHeapDuring wraps one piece of work in that pair and also samples malloc's own totals from a
 * second thread.
 */
#include "HeapCounter.h"

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <malloc.h>
#include <new>
#include <thread>

namespace {

std::atomic<std::size_t> inUse{0};
std::atomic<std::size_t> peak{0};
std::atomic<std::size_t> base{0};

void* counted(void* pointer) {
    if (pointer == nullptr) {
        throw std::bad_alloc();
    }
    // Counts the usable size rather than the requested size, so it matches exactly what uncounted
    // subtracts.
    const std::size_t now = inUse += malloc_usable_size(pointer);
    std::size_t seen = peak.load();
    // Raises peak to now unless a higher value is already stored. A failed exchange reloads seen
    // and the loop retries.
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

namespace {

std::size_t mallocInUse() {
    const struct mallinfo2 info = ::mallinfo2();
    // Bytes in use from malloc's arenas plus those in separately mapped blocks.
    return info.uordblks + info.hblkhd;
}

} // namespace

PeakHeap peakHeapDuring(const std::function<void()>& work) {
    const std::size_t before = mallocInUse();
    std::atomic<std::size_t> mallocPeak{before};
    std::atomic<bool> running{true};
    std::thread sampler([&] {
        while (running.load()) {
            const std::size_t now = mallocInUse();
            if (now > mallocPeak.load()) {
                mallocPeak = now;
            }
            std::this_thread::sleep_for(std::chrono::microseconds(500));
        }
    });
    startPeak();
    work();
    const std::size_t throughNew = peakSinceStart();
    running = false;
    sampler.join();
    return {throughNew, mallocPeak.load() - before};
}

} // namespace pellmora::bench

void* operator new(std::size_t size) {
    return counted(std::malloc(size));
}
void* operator new(std::size_t size, std::align_val_t alignment) {
    const auto align = static_cast<std::size_t>(alignment);
    // aligned_alloc wants a size that is a multiple of the alignment, so the size is rounded up:
    // 40 bytes at 64 gives (40 + 63) / 64 * 64 = 64.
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
