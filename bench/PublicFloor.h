#pragma once

#include <boost/json/value.hpp>
#include <cstddef>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

// The floors the benchmarks divide by: the least work of saving, opening and syncing a vault,
// built from public pieces only (Boost.JSON, OpenSSL's EVP functions, POSIX), never from the
// application's own functions. Its library links nothing of the application, so a floor
// cannot call into it by accident.
namespace pellmora::floor {

using Buffer = std::vector<unsigned char>;

// What sealing and opening need: the key, the salt written into the envelope, and the
// AES-GCM associated data.
struct Sealing {
    Buffer key;
    Buffer salt;
    std::string label;
};

// The sealing of an existing envelope: its salt, and the key PBKDF2-HMAC-SHA256 with
// 600,000 rounds (PKCS5_PBKDF2_HMAC) derives from the passphrase and that salt.
Sealing sealingOf(std::string_view envelopeText, std::string_view passphrase, std::string label);

// The working memory a floor keeps from one round to the next, as a program that saves or
// opens the same file again and again would: no round pays for fresh pages, so the floor
// does not depend on what the allocator has just given back to the system.
struct Buffers {
    std::string json;      // the serialised payload
    Buffer sealed;         // its ciphertext and tag
    std::string text;      // the envelope's or packet's text
    std::string plaintext; // an opened payload
    std::string received;  // a file's or a message's bytes
};

// The payload serialised by Boost.JSON's serializer (as boost::json::serialize writes it),
// sealed with AES-256-GCM under a fresh nonce, as the envelope's JSON text with its byte
// strings in Base64 (EVP_EncodeBlock). The text lives in `buffers`.
std::string_view sealEnvelope(const boost::json::value& payload, const Sealing& sealing,
                              Buffers& buffers);

// The envelope's text read back: Boost.JSON parse, Base64 (EVP_DecodeBlock), AES-256-GCM
// open, Boost.JSON parse of the payload. Throws std::runtime_error on any failure.
boost::json::value openEnvelope(std::string_view text, const Sealing& sealing, Buffers& buffers);

// A durable replace with POSIX calls: a new temporary file in the folder, every byte
// written, fsync, close, rename over `path`, fsync of the folder. Every result is checked;
// a failure throws std::runtime_error.
void replaceFile(const std::string& path, std::string_view text);

// The whole file, read with POSIX calls into `into`.
std::string_view readFile(const std::string& path, std::string& into);

// The least check a history needs before it is trusted, on Boost.JSON values: operation ids
// unique, every parent present, live heads counted. Throws std::runtime_error when an id
// repeats or a parent is missing.
struct HistoryCount {
    std::size_t operations = 0;
    std::size_t liveHeads = 0;
};
HistoryCount checkHistory(const boost::json::value& history);

// One "/sync" round trip over a loopback TCP socket to a peer on a thread of its own: the
// body {"requestID", "document"} is serialised and sealed, sent with its length, opened and
// checked by the peer, which answers with the history it read, serialised and sealed again;
// the answer is opened and checked here.
class LoopbackPeer {
public:
    explicit LoopbackPeer(Sealing sealing);
    ~LoopbackPeer();
    LoopbackPeer(const LoopbackPeer&) = delete;
    LoopbackPeer& operator=(const LoopbackPeer&) = delete;

    // `request` is the whole body ({"requestID", "document"}), built once by the caller.
    HistoryCount exchange(const boost::json::value& request);

private:
    void serve();

    Sealing sealing_;
    Buffers buffers_; // the device side's
    int listener_ = -1;
    unsigned short port_ = 0;
    std::thread thread_;
};

} // namespace pellmora::floor
