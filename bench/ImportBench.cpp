// Importing another app's export of 5,000 logins into an empty vault: reading the rows,
// the whole import through the store, and the store's normal save of the same logins; and
// reading a Bitwarden JSON export whose every item carries values kept in notes, timed in
// alternation with its floor, Boost.JSON parsing the same text.
#include "Alternation.h"
#include "BenchVault.h"
#include "RatioReporter.h"
#include "imports/ExportReader.h"
#include "imports/ImportLimit.h"

#include <QCoreApplication>
#include <benchmark/benchmark.h>
#include <boost/json.hpp>
#include <memory>
#include <qcoro/qcorotask.h>

using namespace pellmora;

namespace {

constexpr std::size_t logins = 5000;

// A Chrome export of distinct logins with realistic lengths, quoting and notes.
std::string chromeExport() {
    std::string text = "name,url,username,password,note\n";
    for (std::size_t i = 0; i < logins; ++i) {
        const std::string n = std::to_string(i);
        text += "Account " + n + ",https://login.service" + n +
                ".example.com/signin?next=%2F,user" + n + "@mail.example.org,\"Tr0ub4dor&3-" + n +
                ",\"\"x\"\"\",\"Recovery code " + n + "\nsecond line\"\n";
    }
    return text;
}

const std::string& exportText() {
    static const std::string text = chromeExport();
    return text;
}

// A Bitwarden JSON export of distinct logins, each with a bare one-time secret, a custom
// field, a second address and an old password: the values kept in notes.
std::string bitwardenExport() {
    std::string text = R"({"encrypted":false,"folders":[{"id":"f","name":"Work"}],"items":[)";
    for (std::size_t i = 0; i < logins; ++i) {
        const std::string n = std::to_string(i);
        // Appended piece by piece: g++ 12 at -O3 misreads literal + string as an overlapping
        // copy.
        for (
            const std::string_view piece :
            {std::string_view(i == 0 ? "" : ","),
             std::string_view(R"({"id":"i)"),
             std::string_view(n),
             std::string_view(R"(","folderId":"f","type":1,"name":"Account )"),
             std::string_view(n),
             std::string_view(R"(","notes":"Recovery code )"),
             std::string_view(n),
             std::string_view(R"(\nsecond line",)"),
             std::string_view(R"("fields":[{"name":"PIN","value":")"),
             std::string_view(n),
             std::string_view(R"(","type":1}],)"),
             std::string_view(
                 R"("passwordHistory":[{"lastUsedDate":"2024-03-01T10:00:00.000Z","password":"old-)"),
             std::string_view(n),
             std::string_view(R"("}],"login":{"uris":[{"uri":"https://login.service)"),
             std::string_view(n),
             std::string_view(R"(.example.com/"},{"uri":"https://m.service)"),
             std::string_view(n),
             std::string_view(R"(.example.com/"}],"username":"user)"),
             std::string_view(n),
             std::string_view(R"(@mail.example.org","password":"Tr0ub4dor&3-)"),
             std::string_view(n),
             std::string_view(R"(","totp":"JBSWY3DPEHPK3PXP"}})")}) {
            text += piece;
        }
    }
    text += "]}";
    return text;
}

const std::string& jsonText() {
    static const std::string text = bitwardenExport();
    return text;
}

const QString passphrase = QStringLiteral("correct horse battery staple");

void ReadRows(benchmark::State& state) {
    for (auto _ : state) {
        const imports::ImportedLogins read = imports::readExport(exportText());
        const ImportPlan plan = imports::planWithinLimit({}, read.logins);
        benchmark::DoNotOptimize(plan.additions.data());
    }
}

std::size_t readBitwardenJson() {
    const imports::ImportedLogins read = imports::readExport(jsonText());
    benchmark::DoNotOptimize(read.logins.data());
    return read.logins.size();
}

// The floor, from a public piece alone: Boost.JSON parsing the same text.
void parseTheSameJson() {
    const boost::json::value parsed = boost::json::parse(jsonText());
    benchmark::DoNotOptimize(&parsed);
}

void ReadBitwardenJson(benchmark::State& state) {
    for (auto _ : state) {
        if (readBitwardenJson() != logins) {
            state.SkipWithError("not every item was read");
        }
    }
}

void ParseTheSameJson(benchmark::State& state) {
    for (auto _ : state) {
        parseTheSameJson();
    }
}

void ImportIntoEmptyVault(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        auto vault = std::make_unique<BenchVault>(passphrase);
        state.ResumeTiming();
        const imports::ImportedLogins read = imports::readExport(exportText());
        const ImportPlan plan = imports::planWithinLimit(vault->store->entries(), read.logins);
        QCoro::waitFor(vault->store->applyImport(plan.additions));
        state.PauseTiming();
        if (vault->store->entries().size() != logins) {
            state.SkipWithError("the import did not save every login");
        }
        vault.reset();
        state.ResumeTiming();
    }
}

void SaveTheSameLogins(benchmark::State& state) {
    const imports::ImportedLogins read = imports::readExport(exportText());
    for (auto _ : state) {
        state.PauseTiming();
        auto vault = std::make_unique<BenchVault>(passphrase);
        state.ResumeTiming();
        QCoro::waitFor(vault->store->applyImport(read.logins));
        state.PauseTiming();
        vault.reset();
        state.ResumeTiming();
    }
}

BENCHMARK(ReadRows)->Unit(benchmark::kMillisecond);
BENCHMARK(ReadBitwardenJson)->Unit(benchmark::kMillisecond);
BENCHMARK(ParseTheSameJson)->Unit(benchmark::kMillisecond);
BENCHMARK(ImportIntoEmptyVault)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(SaveTheSameLogins)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    // The benchmarks print each time alone; the one ratio divides by a floor of public
    // pieces, timed in turn with the product so that both meet the same load.
    return runBenchmarks(argc, argv, [](const RatioReporter&) {
        constexpr std::size_t rounds = 31;
        bench::printAlternating("reading 5,000 Bitwarden items with kept values, next to "
                                "Boost.JSON parsing their text",
                                bench::alternate(rounds, readBitwardenJson, parseTheSameJson));
    });
}
