// One "/sync" exchange with the reference desktop peer (on a thread of its own, as it runs
// on another machine) carrying a history of 20,000 operations (5,000 logins), next to
// sealing and opening the same bodies without the network.
#include "PeerOnItsOwnThread.h"
#include "RatioReporter.h"
#include "RealisticHistory.h"
#include "sync/PersonalSyncClient.h"

#include <QCoreApplication>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <map>
#include <memory>
#include <qcoro/qcorotask.h>

using namespace pellmora;

namespace {

struct PairedPeer {
    PeerOnItsOwnThread desktop;
    PersonalSyncClient client;
    SyncPeer peer;
    NormalizedHistory document = makeRealisticHistory(20000, 0);

    PairedPeer() {
        peer = QCoro::waitFor(client.pair(desktop.offerPairing(), "Pellmora Mac"));
        QCoro::waitFor(client.exchange(document, peer)); // the desktop now holds the same history
    }
};

// Made on first use and let go in main(), while the application still exists: the peer's
// thread and its objects must not outlive it.
std::unique_ptr<PairedPeer> paired;

PairedPeer& pairedPeer() {
    if (!paired) {
        paired = std::make_unique<PairedPeer>();
    }
    return *paired;
}

void SyncExchange(benchmark::State& state) {
    PairedPeer& paired = pairedPeer();
    for (auto _ : state) {
        benchmark::DoNotOptimize(
            QCoro::waitFor(paired.client.exchange(paired.document, paired.peer)));
    }
    state.counters["operations"] = static_cast<double>(paired.document.operations().size());
}

// Both directions' sealing and opening, as the exchange does them, in one thread.
void SealAndOpenOnly(benchmark::State& state) {
    PairedPeer& paired = pairedPeer();
    const crypto::SecretBytes& key = paired.peer.key;
    for (auto _ : state) {
        const SyncPacket request = SyncPacket::seal(
            toJson(DocumentRequest{"id", paired.document.document()}), key, "/sync");
        const DocumentRequest received = request.open(key, "/sync", readDocumentRequest, "request");
        SyncResponse response;
        response.requestID = received.requestID;
        response.document = received.document;
        const SyncPacket answer = SyncPacket::seal(toJson(response), key, "/sync", "response");
        benchmark::DoNotOptimize(
            answer.open(key, "/sync", readSyncResponse).document->normalized());
    }
}

BENCHMARK(SyncExchange)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(SealAndOpenOnly)->Unit(benchmark::kMillisecond)->Iterations(10);

} // namespace

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    return runBenchmarks(argc, argv, [&](const RatioReporter& reporter) {
        reporter.printRatio("one /sync exchange", "SyncExchange", "SealAndOpenOnly");
        paired.reset();
    });
}
