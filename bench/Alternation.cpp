/*
 * Times a product and its floor in alternating rounds, then reports the ratio of their medians.
 * alternate times each side once per round through millisecondsOf and collects both lists in
 * Timings. printRatio and printAlternating reduce each list to its median and print the product's
 * median over the floor's. printLoad and printPeakHeap print context lines beside those figures.
 */
#include "Alternation.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>

namespace pellmora::bench {

double millisecondsOf(const std::function<void()>& work) {
    // steady_clock is monotonic, so a wall-clock adjustment during work cannot distort the
    // interval.
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
        .count();
}

// Takes the vector by value, so sorting leaves the caller's timings in round order. For an odd
// count this is the middle value; for an even count it is the mean of the two middle values, e.g.
// {3, 1, 4, 2} sorts to {1, 2, 3, 4} and gives (2 + 3) / 2 = 2.5.
double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const std::size_t middle = values.size() / 2;
    return values.size() % 2 == 1 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

Timings alternate(std::size_t rounds, const std::function<void()>& product,
                  const std::function<void()>& floor) {
    Timings timings;
    for (std::size_t round = 0; round < rounds; ++round) {
        // Even rounds run the product first and odd rounds the floor first, so with 9 rounds the
        // product leads five times and the floor four.
        if (round % 2 == 0) {
            timings.product.push_back(millisecondsOf(product));
            timings.floor.push_back(millisecondsOf(floor));
        } else {
            timings.floor.push_back(millisecondsOf(floor));
            timings.product.push_back(millisecondsOf(product));
        }
    }
    return timings;
}

double printRatio(const std::string& what, const Timings& timings, double target) {
    const auto [productLeast, productMost] =
        std::minmax_element(timings.product.begin(), timings.product.end());
    const auto [floorLeast, floorMost] =
        std::minmax_element(timings.floor.begin(), timings.floor.end());
    const double ratio = median(timings.product) / median(timings.floor);
    std::printf("%s, %zu rounds in alternation: product median %.1f ms (%.1f–%.1f), floor "
                "median %.1f ms (%.1f–%.1f), ratio %.2f (target ≤ %.1f)\n",
                what.c_str(), timings.product.size(), median(timings.product), *productLeast,
                *productMost, median(timings.floor), *floorLeast, *floorMost, ratio, target);
    return ratio;
}

double printAlternating(const std::string& what, const Timings& timings) {
    const double product = median(timings.product);
    const double floor = median(timings.floor);
    std::printf("\n%s, in alternation (%zu rounds): median %.1f ms, floor %.1f ms, ratio %.2f\n",
                what.c_str(), timings.product.size(), product, floor, product / floor);
    return product / floor;
}

void printLoad() {
    double load[3] = {0, 0, 0};
    // getloadavg returns how many samples it filled. The line prints only when all three were
    // filled.
    if (getloadavg(load, 3) == 3) {
        std::printf("machine load (1, 5, 15 minutes): %.2f, %.2f, %.2f\n", load[0], load[1],
                    load[2]);
    }
}

void printPeakHeap(const std::string& what, std::size_t peakBytes, std::size_t fileBytes) {
    std::printf("peak heap while %s: %.1f MB, %.2f × the file's %.1f MB (target ≤ 5 ×)\n",
                what.c_str(), static_cast<double>(peakBytes) / 1e6,
                static_cast<double>(peakBytes) / static_cast<double>(fileBytes),
                static_cast<double>(fileBytes) / 1e6);
}

} // namespace pellmora::bench
