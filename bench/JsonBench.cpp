// The JSON budget: 40 MiB of tiny values (the input limit) given to json::parse and, as an
// unknown member of a real backup, to VaultCrypto::decode, which both refuse; next to them
// the largest legitimate texts (the largest vault's payload and file) and the dearest text
// the budget lets through. Each with the heap it needs at its peak.
#include "HeapCounter.h"
#include "RatioReporter.h"
#include "RealisticHistory.h"
#include "records/Json.h"
#include "vault/VaultCrypto.h"

#include <benchmark/benchmark.h>
#include <cstdio>

using namespace pellmora;

namespace {

// `count` zeros in an array; a text of 2 * count + 1 bytes.
std::string zeros(std::size_t count) {
    std::string text = "[0";
    text.reserve(2 * count + 1);
    for (std::size_t i = 1; i < count; ++i) {
        text += ",0";
    }
    return text + "]";
}

// A real envelope with one more member, an array of zeros up to the input limit.
std::string paddedEnvelope() {
    EncryptedVault vault;
    vault.salt = Bytes(32, 0x5A);
    vault.iv = Bytes(12, 0x01);
    vault.ciphertext = Bytes(64, 0x02);
    std::string text = VaultCrypto::encode(vault);
    text.pop_back();
    text += ",\"padding\":";
    const std::size_t room = VaultCrypto::inputLimit - text.size() - 1;
    return text + zeros((room - 1) / 2) + std::string(room % 2 == 0 ? 1 : 0, ' ') + "}";
}

// The dearest text the budget lets through: as many values as it allows, each a string
// just too long to be kept inside its value.
std::string stringsAtTheCap() {
    const std::string element = "\"" + std::string(15, 's') + "\"";
    std::string text = "[" + element;
    text.reserve((element.size() + 1) * json::maximumValues);
    for (std::size_t i = 2; i < json::maximumValues; ++i) {
        text += "," + element;
    }
    return text + "]";
}

struct Texts {
    std::string tinyValues = zeros(VaultCrypto::inputLimit / 2);
    std::string tinyEnvelope = paddedEnvelope();
    std::string atTheCap = stringsAtTheCap();
    std::string largestPayload;
    std::string largestVault;
};

const Texts& texts() {
    static const Texts made = [] {
        Texts t;
        const NormalizedHistory history = makeRealisticHistory(SyncDocument::maximumOperations, 0);
        t.largestPayload = json::write(
            payloadToJson(VaultCrypto::personalKind, 1, history.entries(), &history.document()));
        t.largestVault = VaultCrypto::encode(
            VaultCrypto::seal(history.entries(), Bytes(32, 0x11), Bytes(32, 0x5A), history));
        return t;
    }();
    return made;
}

// Runs `read` on `text` and reports the peak heap, the text's size and whether it was
// refused (a JsonError).
template <class Read> void measure(benchmark::State& state, const std::string& text, Read read) {
    std::size_t peak = 0;
    bool refused = false;
    for (auto _ : state) {
        bench::startPeak();
        try {
            benchmark::DoNotOptimize(read(text));
            refused = false;
        } catch (const json::JsonError&) {
            refused = true;
        }
        peak = std::max(peak, bench::peakSinceStart());
    }
    state.counters["peak_heap_MB"] = static_cast<double>(peak) / 1e6;
    state.counters["text_MB"] = static_cast<double>(text.size()) / 1e6;
    state.counters["refused"] = refused ? 1 : 0;
}

boost::json::value parse(const std::string& text) {
    return json::parse(text);
}

// As a decrypted payload is read: in memory that is wiped when freed.
boost::json::value parseSecret(const std::string& text) {
    return json::parse(text, json::wipingStorage());
}

// The same without the budget's first pass: what the budget costs a legitimate text.
boost::json::value parseSecretUnchecked(const std::string& text) {
    boost::json::parser parser(json::wipingStorage());
    parser.reset(json::wipingStorage());
    parser.write(text.data(), text.size());
    return parser.release();
}

EncryptedVault decode(const std::string& text) {
    return VaultCrypto::decode(asBytes(text), true);
}

void ParseTinyValues(benchmark::State& state) {
    measure(state, texts().tinyValues, parse);
}

void DecodeTinyValues(benchmark::State& state) {
    measure(state, texts().tinyEnvelope, decode);
}

void ParseAtTheCap(benchmark::State& state) {
    measure(state, texts().atTheCap, parse);
}

void ParseLargestPayload(benchmark::State& state) {
    measure(state, texts().largestPayload, parseSecret);
}

void ParseLargestPayloadUnchecked(benchmark::State& state) {
    measure(state, texts().largestPayload, parseSecretUnchecked);
}

void DecodeLargestVault(benchmark::State& state) {
    measure(state, texts().largestVault, decode);
}

BENCHMARK(ParseTinyValues)->Unit(benchmark::kMillisecond);
BENCHMARK(DecodeTinyValues)->Unit(benchmark::kMillisecond);
BENCHMARK(ParseAtTheCap)->Unit(benchmark::kMillisecond);
BENCHMARK(ParseLargestPayload)->Unit(benchmark::kMillisecond);
BENCHMARK(ParseLargestPayloadUnchecked)->Unit(benchmark::kMillisecond);
BENCHMARK(DecodeLargestVault)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    return runBenchmarks(argc, argv, [&](const RatioReporter& reporter) {
        reporter.printRatio("refusing 40 MiB of tiny values next to reading the largest payload",
                            "ParseTinyValues", "ParseLargestPayload");
        reporter.printRatio("the budget's cost on the largest payload", "ParseLargestPayload",
                            "ParseLargestPayloadUnchecked");
    });
}
