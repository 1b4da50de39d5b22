#pragma once

#include <benchmark/benchmark.h>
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

    std::map<std::string, double> times;
};

} // namespace pellmora
