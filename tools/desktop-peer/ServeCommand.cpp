#include "ServeCommand.h"

#include "DesktopPeerServer.h"
#include "PassphraseInput.h"

#include <QCoreApplication>
#include <QSocketNotifier>
#include <cstdio>
#include <deque>
#include <iostream>
#include <unistd.h>

namespace pellmora::peer {

namespace {

constexpr const char* usage =
    "usage: desktop-peer serve --history FILE [--passphrase-file FILE] [--listen ADDRESS]\n"
    "                          [--port PORT] [--approve auto|ask] [--code-minutes 1-11]\n"
    "                          [--max-connections N] [--header-timeout MS]\n"
    "                          [--request-timeout MS]\n"
    "Serves desktop sync on a private, loopback or link-local IPv4 address (default\n"
    "127.0.0.1, any free port). The history is kept encrypted in FILE under the passphrase,\n"
    "the first line of --passphrase-file or of standard input, and the paired devices in\n"
    "FILE.devices. A new pairing code is printed whenever the last one is used or expires.\n"
    "With --approve ask, each pairing waits for \"yes\" typed on standard input. At most\n"
    "N connections (64) are served at once; a request's header block must arrive within\n"
    "10,000 ms and the whole request within 60,000 ms.\n";

// A whole number in [low, high], or nothing.
std::optional<long long> numberIn(const std::string& text, long long low, long long high) {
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
    std::optional<std::string> passphrasePath;
    DesktopPeerServer::Options server;
    bool ask = false;
};

std::optional<ServeOptions> parseOptions(const std::vector<std::string>& arguments) {
    ServeOptions options;
    for (std::size_t i = 0; i + 1 < arguments.size() || i < arguments.size(); i += 2) {
        if (i + 1 >= arguments.size()) {
            return std::nullopt;
        }
        const std::string& name = arguments[i];
        const std::string& value = arguments[i + 1];
        if (name == "--history") {
            options.historyPath = value;
        } else if (name == "--passphrase-file") {
            options.passphrasePath = value;
        } else if (name == "--listen") {
            options.server.address = QString::fromStdString(value);
        } else if (name == "--port") {
            const std::optional<long long> port = numberIn(value, 0, 65535);
            if (!port) {
                return std::nullopt;
            }
            options.server.port = static_cast<quint16>(*port);
        } else if (name == "--max-connections") {
            const std::optional<long long> count = numberIn(value, 1, 1000);
            if (!count) {
                return std::nullopt;
            }
            options.server.maxConnections = static_cast<int>(*count);
        } else if (name == "--header-timeout" || name == "--request-timeout") {
            const std::optional<long long> milliseconds = numberIn(value, 1, 3'600'000);
            if (!milliseconds) {
                return std::nullopt;
            }
            (name == "--header-timeout" ? options.server.headerDeadline
                                        : options.server.requestDeadline) =
                std::chrono::milliseconds(*milliseconds);
        } else if (name == "--approve" && (value == "auto" || value == "ask")) {
            options.ask = value == "ask";
        } else if (name == "--code-minutes") {
            const std::optional<long long> minutes = numberIn(value, 1, 11);
            if (!minutes) {
                return std::nullopt;
            }
            options.server.codeLifetime = std::chrono::minutes(*minutes);
        } else {
            return std::nullopt;
        }
    }
    if (options.historyPath.empty()) {
        return std::nullopt;
    }
    return options;
}

// Lines typed on standard input, delivered one at a time to whoever waits for an answer.
class TerminalAnswers : public QObject {
public:
    explicit TerminalAnswers(QObject* parent)
        : QObject(parent) {
        auto* notifier = new QSocketNotifier(STDIN_FILENO, QSocketNotifier::Read, this);
        connect(notifier, &QSocketNotifier::activated, this, [this, notifier] {
            std::string line;
            if (!std::getline(std::cin, line)) {
                notifier->setEnabled(false);
                closed_ = true;
                while (!waiting_.empty()) { // nobody is left to answer
                    answerNext(false);
                }
                return;
            }
            if (!waiting_.empty()) {
                answerNext(line == "yes" || line == "y");
            }
        });
    }
    void ask(std::function<void(bool)> answer) {
        if (closed_) {
            std::cout << "no (standard input is closed)" << std::endl;
            answer(false);
            return;
        }
        waiting_.push_back(std::move(answer));
    }

private:
    void answerNext(bool approved) {
        auto answer = std::move(waiting_.front());
        waiting_.pop_front();
        answer(approved);
    }

    std::deque<std::function<void(bool)>> waiting_;
    bool closed_ = false;
};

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
    QCoreApplication application(argc, argv);
    std::unique_ptr<PeerHistoryFile> history;
    try {
        history = withPassphrase(options->passphrasePath, [&](const std::string& passphrase) {
            return std::make_unique<PeerHistoryFile>(options->historyPath, passphrase);
        });
    } catch (const std::exception& error) {
        std::cerr << "desktop-peer: " << error.what() << '\n';
        return 1;
    }
    DesktopPeerServer server(*history, options->server);
    QObject::connect(&server, &DesktopPeerServer::pairingCodeChanged, [](const QString& code) {
        std::cout << "Pairing code: " << code.toStdString() << std::endl;
    });
    QObject::connect(&server, &DesktopPeerServer::devicePaired, [](const QString& device) {
        std::cout << "Paired with " << device.toStdString() << std::endl;
    });
    QObject::connect(&server, &DesktopPeerServer::historyMerged, [](int operations) {
        std::cout << "Synced: the history holds " << operations << " operations" << std::endl;
    });
    QObject::connect(&server, &DesktopPeerServer::deviceForgotten, [](const QString& id) {
        std::cout << "Device " << id.toStdString() << " disconnected" << std::endl;
    });
    if (options->ask) {
        auto* answers = new TerminalAnswers(&application);
        server.setApprover([answers](const QString& device, std::function<void(bool)> answer) {
            std::cout << "Approve pairing with \"" << device.toStdString()
                      << "\"? Type yes: " << std::flush;
            answers->ask(std::move(answer));
        });
    }
    QString error;
    if (!server.listen(error)) {
        std::cerr << "desktop-peer: " << error.toStdString() << '\n';
        return 1;
    }
    std::cout << "Desktop peer listening on " << options->server.address.toStdString() << ":"
              << server.port() << std::endl;
    return application.exec();
}

} // namespace pellmora::peer
