#include "crypto/Sha256.h"

#include "crypto/CryptoError.h"
#include "text/Sentence.h"

#include <condition_variable>
#include <memory>
#include <mutex>
#include <openssl/evp.h>
#include <thread>

namespace pellmora::crypto {

namespace {

// Fetched once: the implicit fetch behind EVP_sha256() costs more than hashing a short
// record, and the history digests thousands of them.
const EVP_MD* sha256Algorithm() {
    static EVP_MD* algorithm = EVP_MD_fetch(nullptr, "SHA256", nullptr);
    if (algorithm == nullptr) {
        throw CryptoError(QT_TRANSLATE_NOOP("pellmora::core", "SHA-256 is not available."));
    }
    return algorithm;
}

} // namespace

Sha256Digest sha256(ByteView data) {
    Sha256Digest digest{};
    unsigned int length = 0;
    if (EVP_Digest(data.data(), data.size(), digest.data(), &length, sha256Algorithm(), nullptr) !=
            1 ||
        length != digest.size()) {
        throw CryptoError(QT_TRANSLATE_NOOP("pellmora::core", "SHA-256 failed."));
    }
    return digest;
}

// The hashing thread and the one piece it may be behind with. A piece is copied for it, so
// the writer may reuse its buffer at once.
struct Sha256Sink::Hashing {
    struct FreeContext {
        void operator()(EVP_MD_CTX* context) const { EVP_MD_CTX_free(context); }
    };

    Hashing() {
        if (!context || EVP_DigestInit_ex(context.get(), sha256Algorithm(), nullptr) != 1) {
            throw CryptoError("SHA-256 failed.");
        }
        worker = std::thread([this] { run(); });
    }
    ~Hashing() {
        {
            const std::lock_guard lock(mutex);
            ending = true;
        }
        changed.notify_all();
        worker.join();
    }

    // Waits until the piece handed over before is hashed; false when hashing failed.
    bool caughtUp(std::unique_lock<std::mutex>& lock) {
        changed.wait(lock, [this] { return !pending; });
        return !failed;
    }

    void hand(ByteView piece) {
        std::unique_lock lock(mutex);
        if (!caughtUp(lock)) {
            throw CryptoError("SHA-256 failed.");
        }
        copy.assign(piece.begin(), piece.end());
        pending = true;
        lock.unlock();
        changed.notify_all();
    }

    Sha256Digest finish() {
        std::unique_lock lock(mutex);
        Sha256Digest digest{};
        unsigned int length = 0;
        if (!caughtUp(lock) || EVP_DigestFinal_ex(context.get(), digest.data(), &length) != 1 ||
            length != digest.size()) {
            throw CryptoError("SHA-256 failed.");
        }
        return digest;
    }

    void run() {
        std::unique_lock lock(mutex);
        while (true) {
            changed.wait(lock, [this] { return pending || ending; });
            if (!pending) {
                return;
            }
            lock.unlock();
            const bool hashed = EVP_DigestUpdate(context.get(), copy.data(), copy.size()) == 1;
            lock.lock();
            failed = failed || !hashed;
            pending = false;
            changed.notify_all();
        }
    }

    std::unique_ptr<EVP_MD_CTX, FreeContext> context{EVP_MD_CTX_new()};
    std::mutex mutex;
    std::condition_variable changed;
    Bytes copy;
    bool pending = false;
    bool failed = false;
    bool ending = false;
    std::thread worker; // last: it starts once everything it uses exists
};

Sha256Sink::Sha256Sink(ByteSink& next)
    : next_(next)
    , hashing_(std::make_unique<Hashing>()) {}

Sha256Sink::~Sha256Sink() = default;

void Sha256Sink::write(ByteView piece) {
    next_.write(piece);
    hashing_->hand(piece);
}

Sha256Digest Sha256Sink::digest() {
    return hashing_->finish();
}

} // namespace pellmora::crypto
