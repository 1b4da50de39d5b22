#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

// Rounds of the product and of its floor in alternation, in one process, so that both meet
// the same load of a shared machine; the figure is the ratio of their medians.
namespace pellmora::bench {

struct Timings {
    std::vector<double> product; // milliseconds, one per round
    std::vector<double> floor;
};

double millisecondsOf(const std::function<void()>& work);
double median(std::vector<double> values);

// `rounds` rounds of one product run and one floor run; every other round runs the floor
// first, so neither side always meets the caches (or the disk) the other just left.
Timings alternate(std::size_t rounds, const std::function<void()>& product,
                  const std::function<void()>& floor);

// "<what>: <product> median … ms (…–…), floor median … ms (…–…), ratio … (target ≤ …)".
// Gives the ratio of the medians.
double printRatio(const std::string& what, const Timings& timings, double target);

// The machine's load averages, as uptime prints them.
void printLoad();

// "<what>, in alternation (<rounds> rounds): median … ms, floor … ms, ratio …", the short
// line of the benchmarks that print each time alone too. Gives the ratio of the medians.
double printAlternating(const std::string& what, const Timings& timings);

// "peak heap while <what>: … MB, … × the file's … MB (target ≤ 5 ×)".
void printPeakHeap(const std::string& what, std::size_t peakBytes, std::size_t fileBytes);

} // namespace pellmora::bench
