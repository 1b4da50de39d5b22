// One "/sync" exchange with the reference desktop peer (a child process: it is another
// program, on another machine) that holds the same history, in alternation with its floor built
// from public pieces: the same bodies serialised by Boost.JSON, sealed and opened with OpenSSL,
// carried over a loopback socket and checked on both sides. Two sizes: 2,000 logins in
// 5,000 operations, and the largest vault (5,000 logins, 20,000 operations).
#include "Alternation.h"
#include "BuildSettings.h"
#include "HeapCounter.h"
#include "PeerProcess.h"
#include "PublicFloor.h"
#include "RatioReporter.h"
#include "RealisticHistory.h"
#include "history/HistoryJson.h"
#include "records/Json.h"
#include "sync/PersonalSyncClient.h"
#include "sync/WireBody.h"
#include "vault/VaultCrypto.h"

#include <QCoreApplication>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <map>
#include <memory>
#include <qcoro/qcorotask.h>
#include <stdexcept>

using namespace pellmora;

namespace {

constexpr std::size_t alternatingRounds = 20;

struct Size {
    std::size_t logins;
    std::size_t operations;
};

constexpr Size sizes[] = {{2000, 5000}, {5000, 20000}};

struct PairedPeer {
    PeerProcess desktop;
    PersonalSyncClient client;
    SyncPeer peer;
    NormalizedHistory document;
    // The floor's request body, built once from the history's JSON text.
    boost::json::value floorRequest;
    std::unique_ptr<floor::LoopbackPeer> floorPeer;

    explicit PairedPeer(Size size)
        : document(makeRealisticHistory(size.operations, 0, size.logins)) {
        const QString code = desktop.startPairing();
        QCoro::Task<SyncPeer> pairing = client.pair(code, "Pellmora Mac");
        if (!desktop.approvePairing()) {
            throw std::runtime_error("the desktop peer did not pair");
        }
        peer = QCoro::waitFor(std::move(pairing));
        QCoro::waitFor(client.exchange(document, peer)); // the desktop now holds the same history
        floorRequest = boost::json::object{
            {"requestID", SyncDocument::identifier()},
            {"document", boost::json::parse(json::write(toJson(document.document())))}};
        floorPeer = std::make_unique<floor::LoopbackPeer>(
            floor::Sealing{floor::Buffer(peer.key.begin(), peer.key.end()),
                           {},
                           std::string(build::syncLabel) + "/sync:"});
    }

    void exchange() { benchmark::DoNotOptimize(QCoro::waitFor(client.exchange(document, peer))); }
    void floorExchange() const { benchmark::DoNotOptimize(floorPeer->exchange(floorRequest)); }
    // The vault file of this history: what the peak heap is compared with.
    std::size_t fileBytes() const {
        crypto::CountingSink file;
        VaultCrypto::HistoryEnvelope(document, Bytes(32, 1), Bytes(32, 2)).writeTo(file);
        return file.count;
    }
};

// Made on first use and let go in main(), while the application still exists.
std::map<std::size_t, std::unique_ptr<PairedPeer>> paired;

PairedPeer& pairedPeer(Size size) {
    std::unique_ptr<PairedPeer>& made = paired[size.operations];
    if (!made) {
        made = std::make_unique<PairedPeer>(size);
    }
    return *made;
}

Size sizeOf(const benchmark::State& state) {
    return {static_cast<std::size_t>(state.range(0)), static_cast<std::size_t>(state.range(1))};
}

void SyncExchange(benchmark::State& state) {
    PairedPeer& peer = pairedPeer(sizeOf(state));
    for (auto _ : state) {
        peer.exchange();
    }
    state.counters["operations"] = static_cast<double>(peer.document.operations().size());
}

void SyncFloor(benchmark::State& state) {
    const PairedPeer& peer = pairedPeer(sizeOf(state));
    for (auto _ : state) {
        peer.floorExchange();
    }
}

void reportSize(Size size) {
    PairedPeer& peer = pairedPeer(size);
    const bench::Timings timings = bench::alternate(
        alternatingRounds, [&] { peer.exchange(); }, [&] { peer.floorExchange(); });
    char what[128];
    std::snprintf(what, sizeof what, "one /sync exchange, %zu logins in %zu operations",
                  size.logins, size.operations);
    bench::printRatio(what, timings, 1.5);
    std::printf("  %.1f ms per 1,000 operations\n",
                bench::median(timings.product) * 1000 / static_cast<double>(size.operations));
    const bench::PeakHeap peak = bench::peakHeapDuring([&] { peer.exchange(); });
    bench::printPeakHeap(std::string(what) + " (this device)", peak.larger(), peer.fileBytes());
}

void registerSizes() {
    for (const Size size : sizes) {
        const std::vector<std::int64_t> arguments{static_cast<std::int64_t>(size.logins),
                                                  static_cast<std::int64_t>(size.operations)};
        benchmark::RegisterBenchmark("SyncExchange", SyncExchange)
            ->Args(arguments)
            ->Unit(benchmark::kMillisecond)
            ->Iterations(10);
        benchmark::RegisterBenchmark("SyncFloor", SyncFloor)
            ->Args(arguments)
            ->Unit(benchmark::kMillisecond)
            ->Iterations(10);
    }
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    registerSizes();
    return runBenchmarks(argc, argv, [&](const RatioReporter&) {
        std::printf("\n");
        bench::printLoad();
        for (const Size size : sizes) {
            reportSize(size);
        }
        bench::printLoad();
        paired.clear();
    });
}
