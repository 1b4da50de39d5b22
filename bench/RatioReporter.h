#pragma once

#include <benchmark/benchmark.h>
#include <cstdio>
#include <map>
#include <string>

namespace pellmora {

// The console report, plus each run's time per iteration (in the benchmark's unit) kept
// by its full name ("Parse/2000", "Derive/min_time:2.000") and by its function name
// ("SyncExchange"), so a program can print ratios from the same run.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.run_type == Run::RT_Iteration) {
                times[run.benchmark_name()] = run.GetAdjustedRealTime();
                times.emplace(run.run_name.function_name, run.GetAdjustedRealTime());
            }
        }
    }

    // Prints "<what>: <numerator> … ms, <denominator> … ms, ratio …" when both ran.
    void printRatio(const std::string& what, const std::string& numerator,
                    const std::string& denominator) const {
        const auto top = times.find(numerator);
        const auto bottom = times.find(denominator);
        if (top != times.end() && bottom != times.end()) {
            std::printf("\n%s: %s %.1f ms, %s %.1f ms, ratio %.2f\n", what.c_str(),
                        numerator.c_str(), top->second, denominator.c_str(), bottom->second,
                        top->second / bottom->second);
        }
    }

    std::map<std::string, double> times;
};

// Runs the benchmarks the command line selects with a RatioReporter, then `report` with it
// (ratios and other lines from the same run); the whole main() of a benchmark program.
template <class Report> int runBenchmarks(int argc, char** argv, Report report) {
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    report(reporter);
    benchmark::Shutdown();
    return 0;
}

} // namespace pellmora
