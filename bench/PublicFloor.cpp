/*
 * Builds the floor operations from Boost.JSON, OpenSSL EVP and POSIX calls. A payload is
 * serialised, sealed with AES-256-GCM using the sealing's label as associated data, and written as
 * JSON text with Base64 members; opening runs the same steps in reverse. Each step writes into a
 * Buffers object whose members grow but never shrink, and each returned string_view points into
 * those buffers, so it stays valid only until the next call that uses them. LoopbackPeer joins
 * these steps: its thread opens a request sealed under label + "request", checks it, and answers
 * under label + "response".
 */
#include "PublicFloor.h"

#include <arpa/inet.h>
#include <boost/json.hpp>
#include <cerrno>
#include <climits>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <netinet/in.h>
#include <openssl/evp.h>
#include <openssl/rand.h>
#include <stdexcept>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>
#include <unordered_set>

namespace pellmora::floor {

namespace {

// The strerror text is added only when errno is set, so a failed system call reports its reason
// and a zero errno gives the bare message.
[[noreturn]] void fail(const std::string& what) {
    throw std::runtime_error(what + (errno != 0 ? std::string(": ") + std::strerror(errno) : ""));
}

// A 12-byte nonce and a full 16-byte tag, the lengths GCM is used with here on both sealing and
// opening.
constexpr std::size_t nonceLength = 12;
constexpr std::size_t tagLength = 16;

using Context = std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)>;

// Feeds the label in as associated data through an update with a null output buffer, so sealing
// and opening must use the same label or the final tag check fails; the key must be 32 bytes for
// AES-256.
Context startGcm(const Sealing& sealing, const unsigned char* nonce, bool encrypt) {
    Context context(EVP_CIPHER_CTX_new(), &EVP_CIPHER_CTX_free);
    int ignored = 0;
    if (!context ||
        EVP_CipherInit_ex(context.get(), EVP_aes_256_gcm(), nullptr, sealing.key.data(), nonce,
                          encrypt ? 1 : 0) != 1 ||
        EVP_CipherUpdate(context.get(), nullptr, &ignored,
                         reinterpret_cast<const unsigned char*>(sealing.label.data()),
                         static_cast<int>(sealing.label.size())) != 1) {
        throw std::runtime_error("AES-GCM could not start");
    }
    return context;
}

// Grows `buffer` (never shrinks it) to at least `size`: a floor run again keeps its pages.
template <class Buffer> void ensure(Buffer& buffer, std::size_t size) {
    if (buffer.size() < size) {
        buffer.resize(size);
    }
}

// The plaintext sealed into `sealed`: the ciphertext followed by its tag. Gives its length.
std::size_t gcmSeal(const Sealing& sealing, const unsigned char* nonce, std::string_view plaintext,
                    Buffer& sealed) {
    const Context context = startGcm(sealing, nonce, true);
    // GCM's ciphertext is as long as the plaintext, so a 100-byte plaintext fills 116 bytes:
    // ciphertext, then the tag at offset 100. The length is returned because `sealed` may be
    // larger from an earlier round.
    ensure(sealed, plaintext.size() + tagLength);
    int written = 0;
    int last = 0;
    if (EVP_EncryptUpdate(context.get(), sealed.data(), &written,
                          reinterpret_cast<const unsigned char*>(plaintext.data()),
                          static_cast<int>(plaintext.size())) != 1 ||
        EVP_EncryptFinal_ex(context.get(), sealed.data() + written, &last) != 1 ||
        EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_GET_TAG, tagLength,
                            sealed.data() + plaintext.size()) != 1) {
        throw std::runtime_error("AES-GCM sealing failed");
    }
    return plaintext.size() + tagLength;
}

// Opens the first `length` bytes of `sealed` into `plaintext`; gives the plaintext's length.
std::string_view gcmOpen(const Sealing& sealing, const Buffer& nonce, const Buffer& sealed,
                         std::size_t length, std::string& plaintext) {
    // Checked before any arithmetic: with fewer than 16 bytes, `length - tagLength` would wrap
    // around.
    if (nonce.size() != nonceLength || length < tagLength) {
        throw std::runtime_error("damaged envelope");
    }
    const Context context = startGcm(sealing, nonce.data(), false);
    const std::size_t body = length - tagLength;
    ensure(plaintext, body);
    int written = 0;
    int last = 0;
    // The tag is the last 16 bytes. It must be set before DecryptFinal, which is the call that
    // verifies it; the const_cast is only for the ctrl signature.
    auto* tag = const_cast<unsigned char*>(sealed.data() + body);
    if (EVP_DecryptUpdate(context.get(), reinterpret_cast<unsigned char*>(plaintext.data()),
                          &written, sealed.data(), static_cast<int>(body)) != 1 ||
        EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_SET_TAG, tagLength, tag) != 1 ||
        EVP_DecryptFinal_ex(context.get(),
                            reinterpret_cast<unsigned char*>(plaintext.data()) + written,
                            &last) != 1) {
        throw std::runtime_error("AES-GCM authentication failed");
    }
    // Covers only the body, because `plaintext` may be longer from an earlier, larger payload.
    return std::string_view(plaintext.data(), body);
}

// Four characters for every three bytes, rounded up with padding: 12 bytes give 16 characters, and
// 32 bytes give 44.
std::size_t base64Length(std::size_t size) {
    return 4 * ((size + 2) / 3);
}

// Appends "<name>":"<Base64>" with the Base64 encoded straight into place.
void appendBase64Member(std::string& out, std::string_view name, const unsigned char* bytes,
                        std::size_t size) {
    out += '"';
    out += name;
    out += "\":\"";
    const std::size_t at = out.size();
    // One extra byte makes room for the terminating NUL, which the resize below trims off again.
    out.resize(at + base64Length(size) + 1); // EVP_EncodeBlock ends with a NUL
    EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data() + at), bytes,
                    static_cast<int>(size));
    out.resize(at + base64Length(size));
    out += '"';
}

// Decodes into `bytes`; gives the decoded length.
std::size_t fromBase64(const boost::json::value& text, Buffer& bytes) {
    const boost::json::string& encoded = text.as_string();
    // EVP_DecodeBlock accepts only whole four-character groups.
    if (encoded.size() % 4 != 0) {
        throw std::runtime_error("invalid Base64");
    }
    // At most three bytes come from every four characters, which bounds the output.
    ensure(bytes, encoded.size() / 4 * 3);
    const int decoded =
        EVP_DecodeBlock(bytes.data(), reinterpret_cast<const unsigned char*>(encoded.data()),
                        static_cast<int>(encoded.size()));
    if (decoded < 0) {
        throw std::runtime_error("invalid Base64");
    }
    // EVP_DecodeBlock counts padding as decoded zero bytes, so its result is always a multiple of
    // three. Each trailing '=' (at most two) is subtracted here: "AAE=" decodes to 3 bytes, less 1
    // for the padding, giving 2.
    std::size_t padding = 0;
    for (std::size_t i = encoded.size(); i > 0 && padding < 2 && encoded[i - 1] == '='; --i) {
        ++padding;
    }
    return static_cast<std::size_t>(decoded) - padding;
}

// Returns an exactly sized buffer, which matters where the size is checked, as gcmOpen does with
// the nonce's 12 bytes.
Buffer fromBase64(const boost::json::value& text) {
    Buffer bytes;
    bytes.resize(fromBase64(text, bytes));
    return bytes;
}

// boost::json::serialize's text of `value`, written with its serializer into `out`.
std::string_view serialized(const boost::json::value& value, std::string& out) {
    // The serializer fills the buffer chunk by chunk. The buffer starts at 64 KiB and doubles
    // whenever it is full, and the text equals what boost::json::serialize would return, without a
    // fresh string each round.
    boost::json::serializer serializer;
    serializer.reset(&value);
    ensure(out, 1 << 16);
    std::size_t used = 0;
    while (!serializer.done()) {
        if (used == out.size()) {
            out.resize(2 * out.size());
        }
        used += serializer.read(out.data() + used, out.size() - used).size();
    }
    return std::string_view(out.data(), used);
}

// An envelope-like packet: the byte strings and the fixed members around them.
std::string_view sealedText(std::string_view head, std::string_view plaintext,
                            const Sealing& sealing, Buffers& buffers) {
    // A fresh random nonce for every seal; if RAND_bytes fails, this throws rather than sealing
    // with the array's contents.
    unsigned char nonce[nonceLength];
    if (RAND_bytes(nonce, nonceLength) != 1) {
        throw std::runtime_error("no random nonce");
    }
    const std::size_t sealed = gcmSeal(sealing, nonce, plaintext, buffers.sealed);
    std::string& out = buffers.text;
    out.clear();
    // The extra 64 bytes cover member names, quotes, commas and the closing brace around the
    // Base64 members.
    out.reserve(head.size() + base64Length(sealing.salt.size()) + base64Length(nonceLength) +
                base64Length(sealed) + 64);
    out += head;
    // Packet sealings carry no salt, so packets hold only "iv" and "ciphertext". The '}' added
    // below closes the object that `head` leaves open.
    if (!sealing.salt.empty()) {
        appendBase64Member(out, "salt", sealing.salt.data(), sealing.salt.size());
        out += ',';
    }
    appendBase64Member(out, "iv", nonce, nonceLength);
    out += ',';
    appendBase64Member(out, "ciphertext", buffers.sealed.data(), sealed);
    out += '}';
    return out;
}

// The JSON value sealed in an envelope's or a packet's members.
boost::json::value openMembers(const boost::json::object& members, const Sealing& sealing,
                               Buffers& buffers) {
    // The decoded length is kept because `buffers.sealed` may be longer than this ciphertext; the
    // iv goes into a buffer of its own exact size.
    const std::size_t sealed = fromBase64(members.at("ciphertext"), buffers.sealed);
    return boost::json::parse(
        gcmOpen(sealing, fromBase64(members.at("iv")), buffers.sealed, sealed, buffers.plaintext));
}

// The fixed leading members, ending with a comma so sealedText can append the Base64 members; the
// rounds written here match those sealingOf uses.
constexpr std::string_view envelopeHead = R"({"format":"TrevanyPersonalBackup","version":1,)"
                                          R"("kdf":"PBKDF2-SHA256","iterations":600000,)";

// Loops over partial writes and retries on EINTR; any other zero or negative result throws.
void writeAll(int descriptor, const char* data, std::size_t size) {
    while (size > 0) {
        const ssize_t done = ::write(descriptor, data, size);
        if (done < 0 && errno == EINTR) {
            continue;
        }
        if (done <= 0) {
            fail("write");
        }
        data += done;
        size -= static_cast<std::size_t>(done);
    }
}

// The same loop for reads; a zero result, the stream ending before `size` bytes, throws.
void readAll(int descriptor, char* data, std::size_t size) {
    while (size > 0) {
        const ssize_t done = ::read(descriptor, data, size);
        if (done < 0 && errno == EINTR) {
            continue;
        }
        if (done <= 0) {
            fail("read");
        }
        data += done;
        size -= static_cast<std::size_t>(done);
    }
}

// A message on the socket: its length as 8 bytes, then its bytes, in one system call (a
// small write before a large one lets the kernel hold back the large one's end).
void sendMessage(int descriptor, std::string_view text) {
    // The length goes out in host byte order, which receiveMessage reads the same way. If writev
    // sends 500 of 8 + 1000 bytes, 492 text bytes are gone and writeAll sends the remaining 508.
    std::uint64_t length = text.size();
    iovec pieces[2] = {{&length, sizeof length}, {const_cast<char*>(text.data()), text.size()}};
    const ssize_t done = ::writev(descriptor, pieces, 2);
    if (done < 0) {
        fail("writev");
    }
    const std::size_t sent = static_cast<std::size_t>(done);
    if (sent < sizeof length) {
        writeAll(descriptor, reinterpret_cast<const char*>(&length) + sent, sizeof length - sent);
        writeAll(descriptor, text.data(), text.size());
    } else {
        writeAll(descriptor, text.data() + (sent - sizeof length),
                 text.size() - (sent - sizeof length));
    }
}

// Reads the 8-byte length, then exactly that many bytes into the reused `into`; the view stops at
// `length` even when `into` is larger.
std::string_view receiveMessage(int descriptor, std::string& into) {
    std::uint64_t length = 0;
    readAll(descriptor, reinterpret_cast<char*>(&length), sizeof length);
    ensure(into, length);
    readAll(descriptor, into.data(), length);
    return std::string_view(into.data(), length);
}

// The request's and the answer's sealing: no salt, a label per direction.
Sealing packetSealing(const Sealing& sealing, std::string_view direction) {
    // Keeps the key, drops the salt and appends the direction to the label: with label "x",
    // requests are authenticated with "xrequest" and answers with "xresponse", so one cannot be
    // opened as the other.
    return {sealing.key, {}, sealing.label + std::string(direction)};
}

// Opens two objects; sealedText closes the inner "packet" object and sealPacket closes the outer
// one.
constexpr std::string_view packetHead = R"({"peerID":"00000000-0000-0000-0000-000000000000",)"
                                        R"("packet":{)";

std::string_view sealPacket(const boost::json::value& body, const Sealing& sealing,
                            Buffers& buffers) {
    // sealedText's text lives in buffers.text, so the '}' appended there closes the outer object.
    sealedText(packetHead, serialized(body, buffers.json), sealing, buffers);
    buffers.text += '}';
    return buffers.text;
}

boost::json::value openPacket(std::string_view text, const Sealing& sealing, Buffers& buffers) {
    // at() and as_object() throw when "packet" is missing or is not an object, as every parse step
    // here does on bad input.
    const boost::json::value outer = boost::json::parse(text);
    return openMembers(outer.at("packet").as_object(), sealing, buffers);
}

} // namespace

// Only the salt is read from the envelope. Each call pays for the full derivation, so callers
// derive once and reuse the Sealing across rounds.
Sealing sealingOf(std::string_view envelopeText, std::string_view passphrase, std::string label) {
    Sealing sealing{Buffer(32), fromBase64(boost::json::parse(envelopeText).at("salt")),
                    std::move(label)};
    if (PKCS5_PBKDF2_HMAC(passphrase.data(), static_cast<int>(passphrase.size()),
                          sealing.salt.data(), static_cast<int>(sealing.salt.size()), 600000,
                          EVP_sha256(), static_cast<int>(sealing.key.size()),
                          sealing.key.data()) != 1) {
        throw std::runtime_error("PBKDF2 failed");
    }
    return sealing;
}

// Produces the envelope head followed by the "salt", "iv" and "ciphertext" members.
std::string_view sealEnvelope(const boost::json::value& payload, const Sealing& sealing,
                              Buffers& buffers) {
    return sealedText(envelopeHead, serialized(payload, buffers.json), sealing, buffers);
}

// The head's members are not read and the salt is not compared with the sealing's: only "iv" and
// "ciphertext" are used.
boost::json::value openEnvelope(std::string_view text, const Sealing& sealing, Buffers& buffers) {
    return openMembers(boost::json::parse(text).as_object(), sealing, buffers);
}

void replaceFile(const std::string& path, std::string_view text) {
    // The temporary file sits in the same folder, so rename stays within one file system and swaps
    // the file in one step.
    const std::string folder = path.substr(0, path.rfind('/'));
    std::string temporary = path + ".floor-XXXXXX";
    // mkostemp replaces the XXXXXX with unique characters and creates the file; O_CLOEXEC keeps
    // the descriptor out of child processes.
    const int descriptor = ::mkostemp(temporary.data(), O_CLOEXEC);
    if (descriptor < 0) {
        fail("mkostemp");
    }
    writeAll(descriptor, text.data(), text.size());
    // Syncing before the rename means the new name never points at unwritten data; syncing the
    // folder after it makes the rename itself durable.
    if (::fsync(descriptor) != 0) {
        fail("fsync");
    }
    if (::close(descriptor) != 0) {
        fail("close");
    }
    if (::rename(temporary.c_str(), path.c_str()) != 0) {
        fail("rename");
    }
    const int directory = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (directory < 0 || ::fsync(directory) != 0 || ::close(directory) != 0) {
        fail("fsync of the folder");
    }
}

std::string_view readFile(const std::string& path, std::string& into) {
    const int descriptor = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    struct stat status {};
    if (descriptor < 0 || ::fstat(descriptor, &status) != 0) {
        fail("open " + path);
    }
    // The size comes from fstat, and exactly that many bytes are read, so a shorter read throws.
    const auto size = static_cast<std::size_t>(status.st_size);
    ensure(into, size);
    readAll(descriptor, into.data(), size);
    ::close(descriptor);
    return std::string_view(into.data(), size);
}

// Works in three passes: collect ids, rejecting repeats; require every parent to exist and mark it
// superseded; count each operation that is neither deleted nor superseded. With a←b and tombstone
// c←d, a and c are superseded and d is deleted, so liveHeads is 1. The sets hold views into
// `history`'s strings.
HistoryCount checkHistory(const boost::json::value& history) {
    const boost::json::array& operations = history.at("operations").as_array();
    std::unordered_set<std::string_view> ids;
    ids.reserve(operations.size());
    for (const boost::json::value& operation : operations) {
        const boost::json::string& id = operation.at("id").as_string();
        if (!ids.emplace(id.data(), id.size()).second) {
            throw std::runtime_error("repeated operation id");
        }
    }
    std::unordered_set<std::string_view> superseded;
    superseded.reserve(operations.size());
    for (const boost::json::value& operation : operations) {
        for (const boost::json::value& parent : operation.at("parents").as_array()) {
            const std::string_view id(parent.as_string().data(), parent.as_string().size());
            if (!ids.contains(id)) {
                throw std::runtime_error("missing parent");
            }
            superseded.insert(id);
        }
    }
    HistoryCount count{operations.size(), 0};
    for (const boost::json::value& operation : operations) {
        const boost::json::string& id = operation.at("id").as_string();
        if (!operation.at("deleted").as_bool() &&
            !superseded.contains(std::string_view(id.data(), id.size()))) {
            ++count.liveHeads;
        }
    }
    return count;
}

LoopbackPeer::LoopbackPeer(Sealing sealing)
    : sealing_(std::move(sealing)) {
    // Binding to port 0 lets the kernel pick a free loopback port, which getsockname reads back;
    // the thread starts only after port_ is set.
    listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (listener_ < 0 || ::bind(listener_, reinterpret_cast<sockaddr*>(&address), length) != 0 ||
        ::listen(listener_, 4) != 0 ||
        ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        fail("loopback listener");
    }
    port_ = ntohs(address.sin_port);
    thread_ = std::thread([this] { serve(); });
}

// shutdown makes the blocked accept4 fail so serve returns. The join comes before close, so the
// thread never uses a closed descriptor.
LoopbackPeer::~LoopbackPeer() {
    ::shutdown(listener_, SHUT_RDWR);
    thread_.join();
    ::close(listener_);
}

void LoopbackPeer::serve() {
    // The thread needs its own Buffers, because buffers_ belongs to the device side running
    // exchange.
    Buffers buffers;
    // Handles one connection at a time. Any failure in a request is swallowed and the connection
    // closed, so the device's receiveMessage sees the stream end and throws.
    for (;;) {
        const int connection = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
        if (connection < 0) {
            return; // the listener was shut down
        }
        try {
            // The history is checked before any answer is sent; the document is moved into the
            // answer rather than copied, and requestID is echoed back.
            boost::json::value request = openPacket(receiveMessage(connection, buffers.received),
                                                    packetSealing(sealing_, "request"), buffers);
            checkHistory(request.at("document"));
            boost::json::object answer;
            answer["requestID"] = request.at("requestID");
            answer["document"] = std::move(request.as_object()["document"]);
            sendMessage(connection,
                        sealPacket(answer, packetSealing(sealing_, "response"), buffers));
        } catch (const std::exception&) {
        }
        ::close(connection);
    }
}

HistoryCount LoopbackPeer::exchange(const boost::json::value& request) {
    // The request is sealed before connecting, so the connection is timed only for the exchange
    // itself. buffers_ serves every step of a call, so two calls must not overlap.
    const std::string_view sent = sealPacket(request, packetSealing(sealing_, "request"), buffers_);
    const int connection = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(port_);
    if (connection < 0 ||
        ::connect(connection, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        fail("connect");
    }
    sendMessage(connection, sent);
    // buffers_.received is separate from buffers_.text, so receiving does not overwrite the sent
    // text; openPacket then reuses buffers_.sealed and buffers_.plaintext.
    const std::string_view received = receiveMessage(connection, buffers_.received);
    ::close(connection);
    const boost::json::value answer =
        openPacket(received, packetSealing(sealing_, "response"), buffers_);
    return checkHistory(answer.at("document"));
}

} // namespace pellmora::floor
