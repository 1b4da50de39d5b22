// Key derivation next to OpenSSL's PBKDF2 and the SHA-256 floor, and opening the largest
// vault (5,000 logins with a 20,000-operation history) without derivation, in alternation
// with its floor built from public pieces, with the heap it needs at its peak.
#include "Alternation.h"
#include "BuildSettings.h"
#include "HeapCounter.h"
#include "PublicFloor.h"
#include "RatioReporter.h"
#include "RealisticHistory.h"
#include "files/ReadableFile.h"
#include "vault/VaultCrypto.h"

#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <openssl/evp.h>
#include <stdexcept>
#include <unistd.h>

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

// The largest vault's file, on disk, and what opening it takes.
struct LargestVault {
    Bytes key = Bytes(32, 0x11);
    std::string path;
    std::size_t fileBytes = 0;
    floor::Sealing sealing; // the same key and label, for the floor
};

const LargestVault& largestVault() {
    static const LargestVault vault = [] {
        LargestVault made;
        const NormalizedHistory history = makeRealisticHistory(20000, 0);
        const std::string file =
            VaultCrypto::encode(VaultCrypto::seal(history.entries(), made.key, salt, history));
        std::string folder = "/tmp/vault_bench-XXXXXX";
        if (::mkdtemp(folder.data()) == nullptr) {
            throw std::runtime_error("no temporary folder");
        }
        made.path = folder + "/personal-vault.json";
        floor::replaceFile(made.path, file);
        made.fileBytes = file.size();
        made.sealing = {floor::Buffer(made.key.begin(), made.key.end()),
                        floor::Buffer(salt.begin(), salt.end()), build::vaultLabel};
        return made;
    }();
    return vault;
}

// What unlocking does once the key is derived: read the file, decode its envelope,
// decrypt, read the logins and the history, normalise the history and check the two agree.
VaultCrypto::OpenedVault openLargestVault() {
    const LargestVault& vault = largestVault();
    const EncryptedVault envelope =
        VaultCrypto::decode(files::readRegularFile(vault.path, VaultCrypto::inputLimit));
    return VaultCrypto::openVault(envelope, vault.key);
}

// The floor of opening, from public pieces: read the file, Base64-decode and decrypt with
// OpenSSL, parse with Boost.JSON, and the least check of the history.
floor::HistoryCount openFloor() {
    static floor::Buffers buffers;
    const LargestVault& vault = largestVault();
    const boost::json::value payload =
        floor::openEnvelope(floor::readFile(vault.path, buffers.received), vault.sealing, buffers);
    return floor::checkHistory(payload.at("sync"));
}

void OpenLargestVault(benchmark::State& state) {
    for (auto _ : state) {
        benchmark::DoNotOptimize(openLargestVault());
    }
    state.counters["file_MB"] = static_cast<double>(largestVault().fileBytes) / 1e6;
}

void OpenFloor(benchmark::State& state) {
    for (auto _ : state) {
        benchmark::DoNotOptimize(openFloor());
    }
}

void reportOpening() {
    openLargestVault(); // made, and both run once, outside the rounds
    openFloor();
    const bench::Timings timings = bench::alternate(
        15, [] { openLargestVault(); }, [] { openFloor(); });
    bench::printRatio("opening the largest vault (no key derivation)", timings, 1.5);
    bench::printPeakHeap("opening the largest vault",
                         bench::peakHeapDuring([] { openLargestVault(); }).larger(),
                         largestVault().fileBytes);
}

BENCHMARK(Derive)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(OpenSslPbkdf2)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(Sha256Floor)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(OpenLargestVault)->Unit(benchmark::kMillisecond);
BENCHMARK(OpenFloor)->Unit(benchmark::kMillisecond);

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
        std::printf("\n");
        bench::printLoad();
        reportOpening();
        bench::printLoad();
        std::remove(largestVault().path.c_str());
        ::rmdir(largestVault().path.substr(0, largestVault().path.rfind('/')).c_str());
    });
}
