// One keystroke in the vault home's search over 5,000 logins: the locale-aware filter and
// order the list uses, next to a plain case-sensitive substring filter of the same list.
#include "RealisticHistory.h"
#include "ui/LoginIndex.h"

#include <QCoreApplication>
#include <benchmark/benchmark.h>

namespace {

using namespace pellmora;

const std::vector<PasswordEntry>& logins() {
    static const std::vector<PasswordEntry> all = makeRealisticHistory(20'000, 0).entries();
    return all;
}

struct Texts {
    QString title, username, category;
};

// What the plain filter works on: the same fields, already in Qt's text form.
const std::vector<Texts>& texts() {
    static const std::vector<Texts> all = [] {
        std::vector<Texts> made;
        for (const PasswordEntry& entry : logins()) {
            made.push_back({QString::fromStdString(entry.title),
                            QString::fromStdString(entry.username),
                            QString::fromStdString(entry.category)});
        }
        return made;
    }();
    return all;
}

// Kept by both filters alike: about a fifth of the titles ("Example Site 1", "... 12", ...).
const QString keystroke = QStringLiteral("Site 1");

void SearchKeystroke(benchmark::State& state) {
    LoginIndex index;
    index.rebuild(logins());
    std::size_t kept = 0;
    for (auto _ : state) {
        kept = index.filtered(keystroke).size();
        benchmark::DoNotOptimize(kept);
    }
    state.counters["logins"] = static_cast<double>(logins().size());
    state.counters["kept"] = static_cast<double>(kept);
}

void PlainSubstringFilter(benchmark::State& state) {
    std::size_t kept = 0;
    for (auto _ : state) {
        std::vector<std::size_t> found;
        for (std::size_t i = 0; i < texts().size(); ++i) {
            const Texts& login = texts()[i];
            if (login.title.contains(keystroke) || login.username.contains(keystroke) ||
                login.category.contains(keystroke)) {
                found.push_back(i);
            }
        }
        kept = found.size();
        benchmark::DoNotOptimize(kept);
    }
    state.counters["kept"] = static_cast<double>(kept);
}

// Once per change of the list, not per keystroke: folding and collation keys, the sort.
void RebuildAfterAChange(benchmark::State& state) {
    LoginIndex index;
    for (auto _ : state) {
        index.rebuild(logins());
    }
}

BENCHMARK(SearchKeystroke)->Unit(benchmark::kMicrosecond);
BENCHMARK(PlainSubstringFilter)->Unit(benchmark::kMicrosecond);
BENCHMARK(RebuildAfterAChange)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    logins();
    texts();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
