#pragma once

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

namespace pellmora {

// The product and its floor timed in turn in this process, round after round, so that both
// meet the same load of the machine; their medians in milliseconds.
struct AlternatingMedians {
    double product = 0;
    double floor = 0;
};

template <class Work> double millisecondsOf(Work&& work) {
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
        .count();
}

inline double medianOf(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

template <class Product, class Floor>
AlternatingMedians inAlternation(std::size_t rounds, Product&& product, Floor&& floor) {
    std::vector<double> products;
    std::vector<double> floors;
    for (std::size_t round = 0; round < rounds; ++round) {
        products.push_back(millisecondsOf(product));
        floors.push_back(millisecondsOf(floor));
    }
    return {medianOf(std::move(products)), medianOf(std::move(floors))};
}

// "<what>, in alternation (<rounds> rounds): median … ms, floor … ms, ratio …"
inline void printAlternating(const char* what, std::size_t rounds,
                             const AlternatingMedians& medians) {
    std::printf("\n%s, in alternation (%zu rounds): median %.1f ms, floor %.1f ms, ratio %.2f\n",
                what, rounds, medians.product, medians.floor, medians.product / medians.floor);
}

} // namespace pellmora
