// The password health check over 5,000 logins, timed in alternation with its floor: the
// public zxcvbn library alone on the same passwords and words, no function of ours, so the
// ratio is what the health check adds (the character mapping, the reuse count).
#include "Alternation.h"
#include "RatioReporter.h"
#include "passwords/PasswordGenerator.h"
#include "passwords/PasswordHealth.h"

#include <benchmark/benchmark.h>
#include <zxcvbn.h>

using namespace pellmora;

namespace {

// Distinct logins with generated passwords of every allowed length, 8 to 128 characters.
const std::vector<PasswordEntry>& logins() {
    static const std::vector<PasswordEntry> list = [] {
        std::vector<PasswordEntry> made;
        passwords::GeneratorOptions options;
        options.symbols = passwords::Symbols::all;
        for (int i = 0; i < 5000; ++i) {
            const std::string n = std::to_string(i);
            options.length = passwords::shortestLength + i % 121;
            made.emplace_back("ID" + n, "Account " + n, "user" + n + "@mail.example.org",
                              passwords::generatePassword(options),
                              "https://login.service" + n + ".example.com/", "", "");
        }
        return made;
    }();
    return list;
}

void healthCheck() {
    const std::vector<passwords::HealthFinding> findings = passwords::passwordHealth(logins());
    benchmark::DoNotOptimize(findings.data());
}

void zxcvbnAlone() {
    double total = 0;
    for (const PasswordEntry& login : logins()) {
        const char* words[] = {login.title.c_str(), login.username.c_str(), login.url.c_str(),
                               nullptr};
        total += ZxcvbnMatch(login.password.c_str(), words, nullptr);
    }
    benchmark::DoNotOptimize(total);
}

void HealthCheck(benchmark::State& state) {
    for (auto _ : state) {
        healthCheck();
    }
}

void ZxcvbnAlone(benchmark::State& state) {
    for (auto _ : state) {
        zxcvbnAlone();
    }
}

BENCHMARK(HealthCheck)->Unit(benchmark::kMillisecond);
BENCHMARK(ZxcvbnAlone)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    return runBenchmarks(argc, argv, [](const RatioReporter&) {
        constexpr std::size_t rounds = 9;
        bench::printAlternating("the health check of 5,000 logins, next to zxcvbn alone",
                                bench::alternate(rounds, healthCheck, zxcvbnAlone));
    });
}
