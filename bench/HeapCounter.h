#pragma once

#include <cstddef>

// Heap accounting for peak-memory figures: a benchmark program built with HeapCounter.cpp
// has its global operator new and delete replaced by counting ones.
namespace pellmora::bench {

// Starts a measurement: the peak is counted from the heap in use now.
void startPeak();
// The most heap in use at once since startPeak, beyond what was in use then.
std::size_t peakSinceStart();

} // namespace pellmora::bench
