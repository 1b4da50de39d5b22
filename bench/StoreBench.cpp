// Saving one changed login in the largest vault (5,000 logins with a history of nearly
// 20,000 operations), next to sealing and writing the same file without the history work;
// then the longest stall of the event loop during a save, a sync with the desktop peer and
// a backup preview.
#include "BenchVault.h"
#include "PeerOnItsOwnThread.h"
#include "RatioReporter.h"
#include "RealisticHistory.h"
#include "platform/VaultFile.h"
#include "vault/VaultCrypto.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QTimer>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <functional>
#include <map>
#include <qcoro/qcorotask.h>

using namespace pellmora;

namespace {

const QString passphrase = QStringLiteral("correct horse battery staple");
constexpr int saves = 100; // the history leaves room for twice as many new versions
constexpr std::size_t pairedRounds = 30;

struct LargeVault : BenchVault {
    LargeVault()
        : BenchVault(passphrase) {
        const EncryptedVault created =
            VaultCrypto::decode(VaultFile::read(store->location(), VaultCrypto::inputLimit));
        const auto key = VaultCrypto::derive(passphrase.toStdString(), created.salt);
        const NormalizedHistory history = makeRealisticHistory(20000, 2 * saves);
        const std::string text =
            VaultCrypto::encode(VaultCrypto::seal(history.entries(), key, created.salt, history));
        VaultFile::writeAtomically(store->location(), asBytes(text));
        store->lock();
        QCoro::waitFor(store->unlock(passphrase, false));
    }
};

LargeVault& largeVault() {
    static LargeVault vault;
    return vault;
}

// Saves one login of the largest vault with a changed note, a different login each round.
void saveOneChangedLogin(VaultStore& store, std::size_t round) {
    PasswordEntry changed = store.entries()[(round * 37) % store.entries().size()];
    changed.notes += " (changed)";
    QCoro::waitFor(store.save(changed));
}

// Seals a history under the vault's key and writes it to a copy of the vault: what a save
// does besides its history work.
class SealAndWrite {
public:
    explicit SealAndWrite(const VaultStore& store)
        : current_(VaultCrypto::decode(VaultFile::read(store.location(), VaultCrypto::inputLimit)))
        , key_(VaultCrypto::derive(passphrase.toStdString(), current_.salt))
        , path_(largeVault().folder.filePath("copy/personal-vault.json")) {}

    void operator()(const NormalizedHistory& history) const {
        const std::string text =
            VaultCrypto::encode(VaultCrypto::sealHistory(history, key_, current_.salt).envelope);
        VaultFile::writeAtomically(path_, asBytes(text));
    }

private:
    EncryptedVault current_;
    crypto::SecretBytes key_;
    QString path_;
};

void SaveOneChangedLogin(benchmark::State& state) {
    VaultStore& store = *largeVault().store;
    std::size_t round = 0;
    for (auto _ : state) {
        saveOneChangedLogin(store, round++);
    }
    state.counters["history_ops"] = static_cast<double>(store.syncDocument()->operations().size());
}

void SealAndWriteOnly(benchmark::State& state) {
    const VaultStore& store = *largeVault().store;
    const SealAndWrite sealAndWrite(store);
    const NormalizedHistory history = *store.syncDocument();
    for (auto _ : state) {
        sealAndWrite(history);
    }
}

double milliseconds(const std::function<void()>& work) {
    QElapsedTimer clock;
    clock.start();
    work();
    return static_cast<double>(clock.nsecsElapsed()) / 1e6;
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// The two benchmarks above run one after the other, so a change in the machine's load
// between them moves their ratio. Here each save is followed by one sealing and writing,
// so both meet the same load, and the ratio is that of their medians.
void reportSavesInAlternation() {
    VaultStore& store = *largeVault().store;
    const SealAndWrite sealAndWrite(store);
    std::vector<double> saving;
    std::vector<double> sealing;
    for (std::size_t round = 0; round < pairedRounds; ++round) {
        saving.push_back(milliseconds([&] { saveOneChangedLogin(store, round); }));
        const NormalizedHistory saved = *store.syncDocument();
        sealing.push_back(milliseconds([&] { sealAndWrite(saved); }));
    }
    std::printf("saving one login in the largest vault, in alternation with sealing and writing "
                "(%zu rounds): median %.1f ms, %.1f ms, ratio %.2f\n",
                pairedRounds, median(saving), median(sealing), median(saving) / median(sealing));
}

// The longest gap between two ticks of a 1 ms timer while `work` runs the event loop: how
// long the window would have stood still.
template <class Work> qint64 longestStall(Work&& work) {
    QElapsedTimer clock;
    clock.start();
    qint64 last = 0;
    qint64 longest = 0;
    QTimer ticker;
    ticker.setTimerType(Qt::PreciseTimer);
    ticker.setInterval(1);
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        const qint64 now = clock.elapsed();
        longest = std::max(longest, now - last);
        last = now;
    });
    ticker.start();
    work();
    return std::max(longest, clock.elapsed() - last);
}

void reportStall(const char* what, qint64 stall) {
    std::printf("longest stall of the event loop during %s: %lld ms (%s 50 ms)\n", what,
                static_cast<long long>(stall), stall < 50 ? "under" : "NOT under");
}

void waitUntilSyncIdle(VaultStore& store) {
    QDeadlineTimer deadline(std::chrono::minutes(2));
    while (store.syncBusy() && !deadline.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
}

// The first sync carries the whole history to the desktop and back; the second one, after
// an edit, carries it again with one new version.
void reportSyncStalls(VaultStore& store) {
    PeerOnItsOwnThread desktop;
    if (!desktop.listening()) {
        std::printf("the desktop peer could not listen\n");
        return;
    }
    store.pairDesktop(desktop.offerPairing());
    waitUntilSyncIdle(store);
    const qint64 first = longestStall([&] {
        store.syncNow();
        waitUntilSyncIdle(store);
    });
    std::printf("first sync: %s\n", store.syncStatus().toStdString().c_str());
    reportStall("a first sync of the largest vault", first);
    PasswordEntry changed = store.entries().back();
    changed.notes += " (synced)";
    QCoro::waitFor(store.save(changed));
    const qint64 next = longestStall([&] {
        store.syncNow();
        waitUntilSyncIdle(store);
    });
    std::printf("next sync: %s\n", store.syncStatus().toStdString().c_str());
    reportStall("a sync after one edit", next);
}

void reportStalls() {
    VaultStore& store = *largeVault().store;
    PasswordEntry changed = store.entries().front();
    changed.notes += " (stall)";
    reportStall("a save in the largest vault",
                longestStall([&] { QCoro::waitFor(store.save(changed)); }));
    const std::optional<Bytes> backup = QCoro::waitFor(store.exportBackup(passphrase));
    if (!backup) {
        std::printf("the backup for the preview could not be written\n");
        return;
    }
    reportStall("a preview of its backup",
                longestStall([&] { QCoro::waitFor(store.previewBackup(*backup, passphrase)); }));
    reportSyncStalls(store);
}

BENCHMARK(SaveOneChangedLogin)->Unit(benchmark::kMillisecond)->Iterations(saves);
BENCHMARK(SealAndWriteOnly)->Unit(benchmark::kMillisecond)->Iterations(30);

} // namespace

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    return runBenchmarks(argc, argv, [&](const RatioReporter& reporter) {
        reporter.printRatio(
            "saving one login in the largest vault (the two runs above, one after the other)",
            "SaveOneChangedLogin", "SealAndWriteOnly");
        reportSavesInAlternation();
        reportStalls();
    });
}
