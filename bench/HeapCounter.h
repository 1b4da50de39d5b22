#pragma once

#include <cstddef>
#include <functional>

// Heap accounting for peak-memory figures: a benchmark program built with HeapCounter.cpp
// has its global operator new and delete replaced by counting ones.
namespace pellmora::bench {

// Starts a measurement: the peak is counted from the heap in use now.
void startPeak();
// The most heap in use at once since startPeak, beyond what was in use then.
std::size_t peakSinceStart();

// The peak of one piece of work, beyond what was in use when it started, counted two ways:
// exactly, through operator new (every C++ container), and for the whole of malloc's heap
// (Qt's byte arrays and OpenSSL's buffers too) by sampling mallinfo2 every half
// millisecond on a thread of its own, which may miss a peak shorter than that.
struct PeakHeap {
    std::size_t throughNew = 0;
    std::size_t ofMalloc = 0;

    std::size_t larger() const { return throughNew > ofMalloc ? throughNew : ofMalloc; }
};
PeakHeap peakHeapDuring(const std::function<void()>& work);

} // namespace pellmora::bench
