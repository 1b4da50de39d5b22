// Saving one changed login in the largest vault (5,000 logins with a history of nearly
// 20,000 operations), in alternation with its floor built from public pieces: the same
// payload serialised by Boost.JSON, sealed with OpenSSL, written and flushed with POSIX
// calls. Then the peak heap of a save, and the longest stall of the event loop during a
// save, a backup preview, an import and a sync with the desktop peer.
#include "Alternation.h"
#include "BenchVault.h"
#include "BuildSettings.h"
#include "HeapCounter.h"
#include "PeerOnItsOwnThread.h"
#include "PublicFloor.h"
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
#include <qcoro/qcorotask.h>

using namespace pellmora;

namespace {

const QString passphrase = QStringLiteral("correct horse battery staple");
constexpr int saves = 100; // the history leaves room for twice as many new versions
constexpr std::size_t alternatingRounds = 30;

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

// The floor of a save: the vault's payload, read once from its file with public pieces,
// serialised, sealed, encoded and written durably to a copy of the vault each round.
class SaveFloor {
public:
    explicit SaveFloor(const QString& location)
        : path_(largeVault().folder.filePath("floor-vault.json").toStdString()) {
        const std::string_view file = floor::readFile(location.toStdString(), buffers_.received);
        sealing_ = floor::sealingOf(file, passphrase.toStdString(), build::vaultLabel);
        payload_ = floor::openEnvelope(file, sealing_, buffers_);
    }

    void operator()() {
        floor::replaceFile(path_, floor::sealEnvelope(payload_, sealing_, buffers_));
    }

private:
    std::string path_;
    floor::Sealing sealing_;
    boost::json::value payload_;
    floor::Buffers buffers_;
};

SaveFloor& saveFloor() {
    static SaveFloor made(largeVault().store->location());
    return made;
}

void SaveOneChangedLogin(benchmark::State& state) {
    VaultStore& store = *largeVault().store;
    std::size_t round = 0;
    for (auto _ : state) {
        saveOneChangedLogin(store, round++);
    }
    state.counters["history_ops"] = static_cast<double>(store.syncDocument()->operations().size());
}

void SaveFloorOnly(benchmark::State& state) {
    SaveFloor& floor = saveFloor();
    for (auto _ : state) {
        floor();
    }
}

void reportSavesInAlternation() {
    VaultStore& store = *largeVault().store;
    SaveFloor& floor = saveFloor();
    std::size_t round = 0;
    const bench::Timings timings = bench::alternate(
        alternatingRounds, [&] { saveOneChangedLogin(store, 1000 + round++); }, floor);
    bench::printRatio("saving one changed login in the largest vault", timings, 1.5);
    const std::size_t fileBytes = VaultFile::read(store.location(), VaultCrypto::inputLimit).size();
    bench::printPeakHeap("saving one changed login",
                         bench::peakHeapDuring([&] { saveOneChangedLogin(store, 2000); }).larger(),
                         fileBytes);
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
                static_cast<long long>(stall), stall <= 50 ? "within" : "NOT within");
}

void waitUntilSyncIdle(VaultStore& store) {
    // Sleeps between events rather than spinning: a spinning loop takes a core from the sync.
    QDeadlineTimer deadline(std::chrono::minutes(2));
    QTimer wake;
    wake.start(10);
    while (store.syncBusy() && !deadline.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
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

// 5,000 logins from a backup imported into a new, empty vault.
void reportImportStall(const std::vector<PasswordEntry>& logins) {
    BenchVault empty(passphrase);
    std::vector<PasswordEntry> incoming;
    incoming.reserve(logins.size());
    for (const PasswordEntry& login : logins) {
        incoming.emplace_back(PasswordEntry().id, login.title, login.username, login.password,
                              login.url, login.notes, login.category);
    }
    reportStall("an import of 5,000 logins into an empty vault",
                longestStall([&] { QCoro::waitFor(empty.store->applyImport(incoming)); }));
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
    std::optional<std::vector<PasswordEntry>> previewed;
    reportStall("a preview of its backup", longestStall([&] {
                    previewed = QCoro::waitFor(store.previewBackup(*backup, passphrase));
                }));
    if (previewed) {
        reportImportStall(*previewed);
    }
    reportSyncStalls(store);
}

BENCHMARK(SaveOneChangedLogin)->Unit(benchmark::kMillisecond)->Iterations(saves);
BENCHMARK(SaveFloorOnly)->Unit(benchmark::kMillisecond)->Iterations(30);

} // namespace

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    return runBenchmarks(argc, argv, [&](const RatioReporter&) {
        std::printf("\n");
        bench::printLoad();
        reportSavesInAlternation();
        reportStalls();
        bench::printLoad();
    });
}
