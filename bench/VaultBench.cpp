// Key derivation next to OpenSSL's PBKDF2 and the SHA-256 floor, and opening the largest
// vault (5,000 logins with a 20,000-operation history) without derivation, with the heap
// it needs at its peak, next to parsing and normalising its history alone.
#include "HeapCounter.h"
#include "RatioReporter.h"
#include "RealisticHistory.h"
#include "history/HistoryJson.h"
#include "records/Json.h"
#include "vault/VaultCrypto.h"

#include <benchmark/benchmark.h>
#include <cstdio>
#include <map>
#include <openssl/evp.h>

using namespace pellmora;

namespace {

const std::string passphrase = "correct horse battery staple";
const Bytes salt(32, 0x5A);

void Derive(benchmark::State& state) {
    for (auto _ : state) {
        benchmark::DoNotOptimize(VaultCrypto::derive(passphrase, salt));
    }
}

void OpenSslPbkdf2(benchmark::State& state) {
    unsigned char key[32];
    for (auto _ : state) {
        PKCS5_PBKDF2_HMAC(passphrase.data(), static_cast<int>(passphrase.size()), salt.data(),
                          static_cast<int>(salt.size()), 600000, EVP_sha256(), sizeof key, key);
        benchmark::DoNotOptimize(key);
    }
}

// The least work PBKDF2 with 600,000 rounds can do: 1,200,000 SHA-256 compressions.
void Sha256Floor(benchmark::State& state) {
    const std::vector<unsigned char> blocks(1'200'000 * 64, 0x36);
    unsigned char digest[32];
    unsigned int length = 0;
    for (auto _ : state) {
        EVP_Digest(blocks.data(), blocks.size(), digest, &length, EVP_sha256(), nullptr);
        benchmark::DoNotOptimize(digest);
    }
}

struct LargestVault {
    Bytes key = Bytes(32, 0x11);
    EncryptedVault envelope;
    std::string file;        // the envelope as it lies on disk
    std::string historyJson; // the history alone, as its own JSON text
};

const LargestVault& largestVault() {
    static const LargestVault vault = [] {
        LargestVault made;
        const NormalizedHistory history = makeRealisticHistory(20000, 0);
        made.envelope = VaultCrypto::seal(history.entries(), made.key, salt, history);
        made.file = VaultCrypto::encode(made.envelope);
        made.historyJson = json::write(toJson(history.document()));
        return made;
    }();
    return vault;
}

// What unlocking does once the key is derived: decode the file's envelope, decrypt, read
// the logins and the history, normalise the history and check the two agree.
void OpenLargestVault(benchmark::State& state) {
    const LargestVault& vault = largestVault();
    std::size_t peakBytes = 0;
    for (auto _ : state) {
        bench::startPeak();
        const EncryptedVault envelope = VaultCrypto::decode(asBytes(vault.file));
        benchmark::DoNotOptimize(VaultCrypto::openVault(envelope, vault.key));
        peakBytes = std::max(peakBytes, bench::peakSinceStart());
    }
    state.counters["peak_heap_MB"] = static_cast<double>(peakBytes) / 1e6;
    state.counters["file_MB"] = static_cast<double>(vault.file.size()) / 1e6;
}

// The floor for opening: parsing the history's JSON and normalising it.
void ParseAndNormalizeHistory(benchmark::State& state) {
    const LargestVault& vault = largestVault();
    for (auto _ : state) {
        benchmark::DoNotOptimize(readSyncDocument(json::parse(vault.historyJson)).normalized());
    }
}

BENCHMARK(Derive)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(OpenSslPbkdf2)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(Sha256Floor)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(OpenLargestVault)->Unit(benchmark::kMillisecond);
BENCHMARK(ParseAndNormalizeHistory)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    return runBenchmarks(argc, argv, [&](const RatioReporter& reporter) {
        const auto& ms = reporter.times;
        if (ms.contains("Derive") && ms.contains("OpenSslPbkdf2") && ms.contains("Sha256Floor")) {
            const double derive = ms.at("Derive");
            const double openssl = ms.at("OpenSslPbkdf2");
            const double floor = ms.at("Sha256Floor");
            std::printf("\nderive %.1f ms, OpenSSL PBKDF2 %.1f ms, SHA-256 floor %.1f ms\n", derive,
                        openssl, floor);
            std::printf("derive / floor = %.2f, OpenSSL PBKDF2 / floor = %.2f\n", derive / floor,
                        openssl / floor);
        }
        reporter.printRatio("opening the largest vault", "OpenLargestVault",
                            "ParseAndNormalizeHistory");
    });
}
