// Cost of the history operations on realistic histories of 2,000 and 20,000 operations,
// next to the cost of parsing the same history's JSON text with Boost.JSON.
#include "RatioReporter.h"
#include "RealisticHistory.h"
#include "history/HistoryJson.h"
#include "records/Json.h"

#include <benchmark/benchmark.h>
#include <cstdio>
#include <map>
#include <random>

using namespace pellmora;

namespace {

// The full history is the local history merged with the desktop's: both grew from one
// base by editing 1% of the logins each, so the merge ends at exactly the named size.
struct Fixture {
    NormalizedHistory base;
    // The local side's edited logins, kept so Reconciling times the same reconcile that produced
    // local.
    std::vector<PasswordEntry> editedLogins;
    NormalizedHistory local;
    NormalizedHistory peer;
    NormalizedHistory full;
    std::string text; // JSON of `full`
};

// Copies the history's logins and appends suffix to the notes of every hundredth one, starting at
// first. The history itself is left unchanged.
std::vector<PasswordEntry> edited(const NormalizedHistory& history, std::size_t first,
                                  const std::string& suffix) {
    std::vector<PasswordEntry> logins = history.entries();
    for (std::size_t i = first; i < logins.size(); i += 100) {
        logins[i].notes += suffix;
    }
    return logins;
}

// Builds each size's fixture once and caches it. std::map keeps its elements in place on later
// inserts, so a reference returned earlier stays valid when another size is added.
const Fixture& fixture(std::size_t operations) {
    static std::map<std::size_t, Fixture> fixtures;
    auto found = fixtures.find(operations);
    if (found == fixtures.end()) {
        Fixture made;
        // 2,000 operations give 2000 / 4 / 100 = 5 edits per side, so makeRealisticHistory
        // receives 10. 20,000 operations give 50 and 100.
        const std::size_t editsPerSide = operations / 4 / 100;
        made.base = makeRealisticHistory(operations, 2 * editsPerSide);
        made.editedLogins = edited(made.base, 0, " (changed here)");
        made.local = made.base.reconciling(made.editedLogins);
        // Local edits indices 0, 100, 200 and the peer edits 50, 150, 250, so the two sides never
        // edit the same login.
        made.peer = made.base.reconciling(edited(made.base, 50, " (changed on the desktop)"));
        // The merge result is what every benchmark but Reconciling reads, and its JSON is what
        // Parse and ReadAndNormalize read.
        made.full = made.local.merging(made.peer);
        made.text = json::write(toJson(made.full));
        found = fixtures.emplace(operations, std::move(made)).first;
    }
    return found->second;
}

std::size_t sizeOf(const benchmark::State& state) {
    return static_cast<std::size_t>(state.range(0));
}

void Parse(benchmark::State& state) {
    const Fixture& f = fixture(sizeOf(state));
    for (auto _ : state) {
        benchmark::DoNotOptimize(boost::json::parse(f.text));
    }
    // Reports bytes per iteration so that the output includes a parse throughput.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * f.text.size()));
}

void Normalized(benchmark::State& state) {
    const Fixture& f = fixture(sizeOf(state));
    for (auto _ : state) {
        benchmark::DoNotOptimize(f.full.document().normalized());
    }
}

void ReadAndNormalize(benchmark::State& state) {
    const Fixture& f = fixture(sizeOf(state));
    for (auto _ : state) {
        // Parses the text again and reads it into a sync document before normalizing. Normalized,
        // by contrast, starts from the document already held.
        benchmark::DoNotOptimize(readSyncDocument(json::parse(f.text)).normalized());
    }
}

void Entries(benchmark::State& state) {
    const Fixture& f = fixture(sizeOf(state));
    for (auto _ : state) {
        benchmark::DoNotOptimize(f.full.entries());
    }
}

void Merging(benchmark::State& state) {
    const Fixture& f = fixture(sizeOf(state));
    for (auto _ : state) {
        benchmark::DoNotOptimize(f.local.merging(f.peer));
    }
}

void Reconciling(benchmark::State& state) {
    const Fixture& f = fixture(sizeOf(state));
    for (auto _ : state) {
        benchmark::DoNotOptimize(f.base.reconciling(f.editedLogins));
    }
}

void sizes(benchmark::internal::Benchmark* benchmark) {
    // Each benchmark runs at both sizes under a name suffixed with the size, such as Parse/2000.
    // These are the names main looks up.
    benchmark->Arg(2000)->Arg(20000)->Unit(benchmark::kMillisecond);
}

BENCHMARK(Parse)->Apply(sizes);
BENCHMARK(Normalized)->Apply(sizes);
BENCHMARK(ReadAndNormalize)->Apply(sizes);
BENCHMARK(Entries)->Apply(sizes);
BENCHMARK(Merging)->Apply(sizes);
BENCHMARK(Reconciling)->Apply(sizes);

} // namespace

int main(int argc, char** argv) {
    return runBenchmarks(argc, argv, [&](const RatioReporter& reporter) {
        for (const std::size_t size : {2000u, 20000u}) {
            // fixture builds any size not yet built, so these lines print even for sizes whose
            // benchmarks did not run.
            std::printf("history of %zu operations: %zu live heads, %zu bytes of JSON\n", size,
                        fixture(size).full.visibleOperations().size(), fixture(size).text.size());
        }
        std::printf("\n%-10s %12s %14s %18s %10s\n", "operations", "parse (ms)", "normalized (ms)",
                    "normalized/parse", "JSON (MB)");
        for (const std::size_t size : {2000u, 20000u}) {
            // Appended, not `"/" + text`: g++ 12 at -O3 misreads that insertion as an
            // overlapping copy (-Wrestrict).
            const std::string suffix = std::string(1, '/').append(std::to_string(size));
            const auto parse = reporter.times.find("Parse" + suffix);
            const auto normalized = reporter.times.find("Normalized" + suffix);
            // A row prints only when both times were recorded for that size, so a run filtered to
            // other benchmarks just omits it.
            if (parse != reporter.times.end() && normalized != reporter.times.end()) {
                // The ratio column is how many parses of the same text one normalization costs.
                std::printf("%-10zu %12.2f %14.2f %18.2f %10.2f\n", size, parse->second,
                            normalized->second, normalized->second / parse->second,
                            static_cast<double>(fixture(size).text.size()) / 1e6);
            }
        }
    });
}
