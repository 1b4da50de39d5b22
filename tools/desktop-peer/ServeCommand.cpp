/*
 * Turns the serve command's name/value arguments into a history path, an optional passphrase file
 * and the server's settings, opens the encrypted history, then starts the sync server and the
 * pairing control socket and runs the Qt event loop until stopped. A bad command line prints the
 * usage and exits with 2; failing to open the history or to listen exits with 1. Signals from the
 * pairing control and the server are connected to lambdas that report each outcome on standard
 * output or standard error.
 */
#include "ServeCommand.h"

#include "DesktopPeerServer.h"
#include "PairingChannel.h"
#include "PairingControl.h"
#include "PassphraseInput.h"
#include "TerminalText.h"

#include <QCoreApplication>
#include <iostream>
#include <optional>
#include <type_traits>

namespace pellmora::peer {

namespace {

constexpr const char* usage =
    "usage: desktop-peer serve --history FILE [--passphrase-file FILE] [--listen ADDRESS]\n"
    "                          [--port PORT] [--code-minutes 1-11] [--max-connections N]\n"
    "                          [--connections-per-address N] [--header-timeout MS]\n"
    "                          [--request-timeout MS] [--min-rate BYTES] [--rate-window MS]\n"
    "Serves desktop sync on a private, loopback or link-local IPv4 address (default\n"
    "127.0.0.1, any free port). The history is kept encrypted in FILE under the passphrase,\n"
    "the first line of --passphrase-file (readable by you only) or of standard input, and the\n"
    "paired devices in FILE.devices. It shows no pairing code: `desktop-peer pair --history\n"
    "FILE`, run by the same user, asks it for one (valid 10 minutes, or --code-minutes) and\n"
    "approves the device that uses it. At most N connections (64) are served at once, at\n"
    "most 8 of them from one address; a request's header block must arrive within 10,000 ms,\n"
    "the whole request within 60,000 ms, and its body at 8,192 bytes a second or more over\n"
    "every 5,000 ms.\n";

// A whole number in [low, high], or nothing.
std::optional<long long> numberIn(const std::string& text, long long low, long long high) {
    // std::stoll throws when no number can be read or it overflows a long long; `used` counts the
    // characters it consumed, so "12x" (used 2, size 3) is refused rather than read as 12.
    try {
        std::size_t used = 0;
        const long long value = std::stoll(text, &used);
        if (used == text.size() && value >= low && value <= high) {
            return value;
        }
    } catch (const std::exception&) {
    }
    return std::nullopt;
}

struct ServeOptions {
    std::string historyPath;
    // Left empty when --passphrase-file is not given.
    std::optional<std::string> passphrasePath;
    DesktopPeerServer::Options server;
};

// Reads one option's value into `options`; false when the option is unknown or its value
// is out of range.
bool readOption(const std::string& name, const std::string& value, ServeOptions& options) {
    DesktopPeerServer::Options& server = options.server;
    const auto number = [&value](long long low, long long high) {
        return numberIn(value, low, high);
    };
    // Any timeout takes 1 to 3,600,000 ms, up to one hour; a refused value still writes zero into
    // the field, but the false return makes parseOptions drop all the options.
    const auto milliseconds = [&](std::chrono::milliseconds& into) {
        const std::optional<long long> count = number(1, 3'600'000);
        into = std::chrono::milliseconds(count.value_or(0));
        return count.has_value();
    };
    // Casts the checked number to the target field's own type, so one lambda serves fields of
    // different integer types.
    const auto whole = [&](auto& into, long long low, long long high) {
        const std::optional<long long> count = number(low, high);
        into = static_cast<std::remove_reference_t<decltype(into)>>(count.value_or(0));
        return count.has_value();
    };
    if (name == "--history") {
        options.historyPath = value;
        return true;
    }
    if (name == "--passphrase-file") {
        options.passphrasePath = value;
        return true;
    }
    if (name == "--listen") {
        server.address = QString::fromStdString(value);
        return true;
    }
    if (name == "--code-minutes") {
        // A code lives 1 to 11 minutes; "12" or "0" fails and the usage is printed.
        const std::optional<long long> minutes = number(1, 11);
        server.codeLifetime = std::chrono::minutes(minutes.value_or(0));
        return minutes.has_value();
    }
    if (name == "--port") {
        // Zero is allowed here.
        return whole(server.port, 0, 65535);
    }
    if (name == "--max-connections") {
        return whole(server.maxConnections, 1, 1000);
    }
    if (name == "--connections-per-address") {
        return whole(server.connectionsPerAddress, 1, 1000);
    }
    if (name == "--min-rate") {
        return whole(server.minimumRate, 0, 1'073'741'824);
    }
    if (name == "--header-timeout") {
        return milliseconds(server.headerDeadline);
    }
    if (name == "--request-timeout") {
        return milliseconds(server.requestDeadline);
    }
    if (name == "--rate-window") {
        return milliseconds(server.rateWindow);
    }
    return false;
}

std::optional<ServeOptions> parseOptions(const std::vector<std::string>& arguments) {
    ServeOptions options;
    // Every option takes exactly one value, so an odd count such as a lone "--history" can never
    // pair up and is refused at once.
    if (arguments.size() % 2 != 0) {
        return std::nullopt;
    }
    // A repeated option is read again, and the later value replaces the earlier one.
    for (std::size_t i = 0; i < arguments.size(); i += 2) {
        if (!readOption(arguments[i], arguments[i + 1], options)) {
            return std::nullopt;
        }
    }
    // --history is the only required option; without it nothing can be served.
    if (options.historyPath.empty()) {
        return std::nullopt;
    }
    return options;
}

} // namespace

const char* serveUsage() {
    return usage;
}

int runServeCommand(int argc, char** argv, const std::vector<std::string>& arguments) {
    const std::optional<ServeOptions> options = parseOptions(arguments);
    if (!options) {
        std::cerr << usage;
        return 2;
    }
    // Created before any Qt object below, which need an application instance to exist.
    QCoreApplication application(argc, argv);
    // Declared before the server, which holds a reference to *history, so the history is destroyed
    // after the server.
    std::unique_ptr<PeerHistoryFile> history;
    std::string socketPath;
    try {
        socketPath = pairing::socketPath(options->historyPath); // before any file is made
        history = withPassphrase(options->passphrasePath, [&](const std::string& passphrase) {
            return std::make_unique<PeerHistoryFile>(options->historyPath, passphrase);
        });
    } catch (const std::exception& error) {
        std::cerr << "desktop-peer: " << error.what() << '\n';
        return 1;
    }
    DesktopPeerServer server(*history, options->server);
    PairingControl control(server, socketPath);
    // What the service writes goes to the journal: names and outcomes, never a code or a key.
    QObject::connect(&control, &PairingControl::offered, [](qint64 process) {
        std::cout << "A pairing code was handed to desktop-peer pair (process " << process << ")"
                  << std::endl;
    });
    QObject::connect(&control, &PairingControl::strangerRefused, [](qint64 user) {
        std::cerr << "desktop-peer: refused a pairing request from user " << user
                  << ": only the user who runs the peer may pair devices" << std::endl;
    });
    QObject::connect(&control, &PairingControl::ended, [](const QString& how, const QString&) {
        // Every ending except pairing::paired is printed.
        if (how != QLatin1String(pairing::paired)) {
            std::cout << "Pairing ended: " << how.toStdString() << std::endl;
        }
    });
    QObject::connect(&server, &DesktopPeerServer::devicePaired, [](const QString& device) {
        // The device name is text the device chose; printable turns control characters into "?" so
        // it cannot rewrite the terminal or the journal.
        std::cout << "Paired with " << printable(device.toStdString()) << std::endl;
    });
    QObject::connect(&server, &DesktopPeerServer::historyMerged, [](int operations) {
        std::cout << "Synced: the history holds " << operations << " operations" << std::endl;
    });
    QObject::connect(&server, &DesktopPeerServer::deviceForgotten, [](const QString& id) {
        std::cout << "Device " << id.toStdString() << " disconnected" << std::endl;
    });
    QString error;
    // The control socket is opened only once the server listens; `error` holds the message of
    // whichever failed.
    if (!server.listen(error) || !control.listen(error)) {
        std::cerr << "desktop-peer: " << error.toStdString() << '\n';
        return 1;
    }
    // server.port() is read after listen, so with port 0 this prints the port actually bound.
    std::cout << "Desktop peer listening on " << options->server.address.toStdString() << ":"
              << server.port() << std::endl;
    // Blocks until the application quits and returns its exit code as the process's.
    return application.exec();
}

} // namespace pellmora::peer
