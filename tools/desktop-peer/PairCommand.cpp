/*
 * Runs `desktop-peer pair`. It connects to the pairing socket of the given history, reads the
 * first line for the code, and prints the code with its expiry time. It then loops over the
 * service's messages. A `device` message prompts here and waits for whichever comes first: a typed
 * line, the end of standard input, or another message from the service. The answer goes back as an
 * `approve` line, and an `ended` message is turned into a sentence and the exit code. Failures
 * before the code arrives and protocol breaks end with exit code 1.
 */
#include "PairCommand.h"

#include "PairingChannel.h"
#include "TerminalText.h"
#include "sync/PairingCode.h"

#include <cerrno>
#include <cstring>
#include <ctime>
#include <iostream>
#include <optional>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace pellmora::peer {

namespace {

constexpr const char* pairCommandUsage =
    "usage: desktop-peer pair --history FILE\n"
    "Asks the desktop peer that serves FILE (desktop-peer serve, or the user service) for a\n"
    "one-time pairing code and shows it here, and nowhere else. The code pairs one device\n"
    "within ten minutes: when a device uses it, its name is shown and the pairing waits for\n"
    "\"yes\" typed here.\n";

std::optional<std::string> parseHistory(const std::vector<std::string>& arguments) {
    // Exactly `--history FILE` with a non-empty FILE is accepted; anything else is a usage error.
    if (arguments.size() != 2 || arguments[0] != "--history" || arguments[1].empty()) {
        return std::nullopt;
    }
    return arguments[1];
}

// "14:32", the local time a code expires.
std::string clockTime(double milliseconds) {
    // Milliseconds are truncated to whole seconds. If `localtime_r` fails, the buffer stays empty
    // and an empty string is returned.
    const std::time_t seconds = static_cast<std::time_t>(milliseconds / 1000);
    std::tm local{};
    char text[16] = "";
    if (::localtime_r(&seconds, &local) != nullptr) {
        std::strftime(text, sizeof text, "%H:%M", &local);
    }
    return text;
}

// The pairing channel as this command reads it: whole lines from the service, and a line
// typed on standard input when a device waits for the answer.
class Channel {
public:
    // The channel owns the socket and closes it on destruction; copying is deleted so that it is
    // closed once.
    explicit Channel(int socket)
        : socket_(socket) {}
    ~Channel() { ::close(socket_); }
    Channel(const Channel&) = delete;
    Channel& operator=(const Channel&) = delete;

    // The next message from the service, or nothing once it closed the channel (or broke
    // its rules).
    std::optional<boost::json::object> next() {
        while (true) {
            // Lines already buffered are returned before anything more is read. A line that is not
            // a JSON object also yields nothing, which callers treat like a closed channel.
            if (const std::optional<std::string> text = takeLine(fromService_)) {
                return pairing::readLine(*text);
            }
            // The limit check is reached only when no line feed is buffered, so more than
            // `lineLimit` bytes without one ends the channel.
            if (fromService_.size() > pairing::lineLimit || !fill(socket_, fromService_)) {
                return std::nullopt;
            }
        }
    }

    // What comes first while a device waits for the answer: a line typed on standard
    // input, its end, or a word from the service (the device left, the code expired).
    struct Answer {
        std::optional<std::string> typed; // nothing: standard input is closed
        bool serviceSpoke = false;
        std::optional<boost::json::object> message; // what it said; nothing: it closed
    };
    Answer answer() {
        while (true) {
            // Lines typed earlier stay in `typed_`, so input typed ahead answers the next prompt
            // without waiting.
            if (std::optional<std::string> typed = takeLine(typed_)) {
                return {std::move(typed), false, std::nullopt};
            }
            pollfd both[] = {{STDIN_FILENO, POLLIN, 0}, {socket_, POLLIN, 0}};
            // Waits without a timeout. On EINTR both `revents` stay 0 and the loop polls again.
            if (::poll(both, 2, -1) < 0 && errno != EINTR) {
                return {std::nullopt, false, std::nullopt};
            }
            // The service is checked first, so when both are ready its message wins. Any event, a
            // hang-up included, makes `next()` read from it.
            if (both[1].revents != 0) {
                return {std::nullopt, true, next()};
            }
            // End of standard input yields an empty `Answer`, which `pair` treats as a refusal.
            if (both[0].revents != 0 && !fill(STDIN_FILENO, typed_)) {
                return {std::nullopt, false, std::nullopt};
            }
        }
    }

    bool send(const std::string& line) {
        for (std::size_t sent = 0; sent < line.size();) {
            // `MSG_NOSIGNAL` turns a closed peer into an error return instead of SIGPIPE. Partial
            // writes loop until the whole line is sent.
            const ssize_t written =
                ::send(socket_, line.data() + sent, line.size() - sent, MSG_NOSIGNAL);
            if (written < 0 && errno == EINTR) {
                continue;
            }
            if (written <= 0) {
                return false;
            }
            sent += static_cast<std::size_t>(written);
        }
        return true;
    }

private:
    static std::optional<std::string> takeLine(std::string& buffer) {
        // The line feed is dropped but a carriage return is kept; `trimmed` removes it from typed
        // answers.
        const std::size_t end = buffer.find('\n');
        if (end == std::string::npos) {
            return std::nullopt;
        }
        std::string text = buffer.substr(0, end);
        buffer.erase(0, end + 1);
        return text;
    }

    // Appends what `descriptor` has; false at its end or on an error.
    static bool fill(int descriptor, std::string& buffer) {
        char chunk[1024];
        while (true) {
            // One successful read per call: the caller loops until a line is complete.
            const ssize_t got = ::read(descriptor, chunk, sizeof chunk);
            if (got < 0 && errno == EINTR) {
                continue;
            }
            if (got <= 0) {
                return false;
            }
            buffer.append(chunk, static_cast<std::size_t>(got));
            return true;
        }
    }

    int socket_;
    std::string fromService_;
    std::string typed_;
};

// A connected channel to the peer of `history`, or nothing after saying why on standard error.
std::optional<int> connectTo(const std::string& history) {
    std::string path;
    try {
        path = pairing::socketPath(history);
    } catch (const std::exception& error) {
        std::cerr << "desktop-peer: " << error.what() << '\n';
        return std::nullopt;
    }
    const int descriptor = pairing::connectTo(path);
    if (descriptor >= 0) {
        return descriptor;
    }
    // errno is saved before any output can change it. ENOENT (no socket file) and ECONNREFUSED
    // (nobody listening) both mean no peer runs for this history.
    const int error = errno;
    if (error == ENOENT || error == ECONNREFUSED) {
        std::cerr << "desktop-peer: no desktop peer serves " << history
                  << " now. Start it first (desktop-peer serve, or systemctl --user start "
                     "pellmora-desktop-peer).\n";
    } else {
        std::cerr << "desktop-peer: could not reach the desktop peer at " << path << ": "
                  << std::strerror(error) << '\n';
    }
    return std::nullopt;
}

std::string trimmed(const std::string& text) {
    // Only spaces, tabs and carriage returns are trimmed; a line made only of them becomes empty.
    const std::size_t first = text.find_first_not_of(" \t\r");
    return first == std::string::npos
               ? std::string()
               : text.substr(first, text.find_last_not_of(" \t\r") - first + 1);
}

std::string textOf(const boost::json::object& message, std::string_view key) {
    // A missing key or a non-string value reads as an empty string.
    const boost::json::value* value = message.if_contains(key);
    return value != nullptr && value->is_string() ? std::string(value->as_string()) : "";
}

// What the end of a pairing means to the person at this terminal; the exit code.
int report(const boost::json::object& message) {
    // Only `paired` returns 0. Any value not matched by the branches below reaches the final
    // sentence and returns 1.
    const std::string how = textOf(message, "ended");
    // Built by appending: g++ 12 at -O3 misreads literal + string as an overlapping copy.
    std::string device = "\"";
    device += printable(textOf(message, "device"));
    device += '"';
    if (how == pairing::paired) {
        std::cout << "Paired with " << device << "." << std::endl;
        return 0;
    }
    if (how == pairing::refused) {
        std::cout << "Not paired: " << device << " was refused. The code no longer pairs."
                  << std::endl;
    } else if (how == pairing::expired) {
        std::cout << "Not paired: the code expired. Run desktop-peer pair again for a new one."
                  << std::endl;
    } else if (how == pairing::replaced) {
        std::cout << "Not paired: another desktop-peer pair asked for a code, and this one no "
                     "longer pairs."
                  << std::endl;
    } else if (how == pairing::deviceLeft) {
        std::cout << "Not paired: " << device
                  << " stopped waiting for the answer. Run desktop-peer pair again." << std::endl;
    } else {
        std::cout << "Not paired: the desktop peer could not save the pairing (see its log)."
                  << std::endl;
    }
    return 1;
}

int pair(Channel& channel) {
    std::optional<boost::json::object> message = channel.next();
    // No first message, or one without a non-empty `code`, counts as a refusal.
    const std::string code = message ? textOf(*message, "code") : "";
    if (code.empty()) {
        std::cerr << "desktop-peer: the desktop peer refused to offer a pairing code.\n";
        return 1;
    }
    // `PairingCode::parse` may throw on a malformed code; `runPairCommand` catches that. Its
    // `expires` is read as milliseconds since the epoch.
    std::cout << "Pairing code for one device, valid until "
              << clockTime(PairingCode::parse(code).expires) << ":\n"
              << code << "\n"
              << "Paste it into the desktop sync settings of the device. Waiting for it..."
              << std::endl;
    while ((message = channel.next())) {
        if (message->contains("ended")) {
            return report(*message);
        }
        // A message with neither `ended` nor `device` breaks the protocol and ends the loop.
        if (!message->contains("device")) {
            break;
        }
        std::cout << "The device \"" << printable(textOf(*message, "device"))
                  << "\" wants to pair. Approve it? Type yes: " << std::flush;
        Channel::Answer answer = channel.answer();
        // If the service speaks while the prompt waits, only an `ended` message is reported;
        // anything else, or a closed channel, ends with the generic error.
        if (answer.serviceSpoke) {
            std::cout << std::endl;
            if (answer.message && answer.message->contains("ended")) {
                return report(*answer.message);
            }
            break;
        }
        if (!answer.typed) {
            std::cout << "no (standard input is closed)" << std::endl;
        }
        const std::string typed = answer.typed ? trimmed(*answer.typed) : "";
        // Only "yes" or "y", case-sensitive after trimming, approves; closed input and any other
        // text send `false`.
        const bool approved = typed == "yes" || typed == "y";
        if (!channel.send(pairing::line({{"approve", approved}}))) {
            break;
        }
    }
    // Reached when the channel closes, a message breaks the protocol, or the answer cannot be
    // sent.
    std::cerr << "desktop-peer: the desktop peer ended the pairing without saying how.\n";
    return 1;
}

} // namespace

const char* pairUsage() {
    return pairCommandUsage;
}

int runPairCommand(const std::vector<std::string>& arguments) {
    const std::optional<std::string> history = parseHistory(arguments);
    if (!history) {
        std::cerr << pairCommandUsage;
        return 2;
    }
    // The channel is built only after a successful connect, so every later path closes the socket
    // through its destructor.
    const std::optional<int> socket = connectTo(*history);
    if (!socket) {
        return 1;
    }
    Channel channel(*socket);
    try {
        return pair(channel);
    } catch (const std::exception& error) {
        std::cerr << "desktop-peer: " << error.what() << '\n';
        return 1;
    }
}

} // namespace pellmora::peer
