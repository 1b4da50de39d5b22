#include "ServeCommand.h"

#include "DesktopPeerServer.h"
#include "FileOutput.h"
#include "crypto/Wipe.h"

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
    "Serves desktop sync on a private, loopback or link-local IPv4 address (default\n"
    "127.0.0.1, any free port). The history is kept encrypted in FILE under the passphrase,\n"
    "the first line of --passphrase-file or of standard input. With --approve ask, each\n"
    "pairing waits for \"yes\" typed on standard input.\n";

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
            const int port = std::atoi(value.c_str());
            if (port < 0 || port > 65535) {
                return std::nullopt;
            }
            options.server.port = static_cast<quint16>(port);
        } else if (name == "--approve" && (value == "auto" || value == "ask")) {
            options.ask = value == "ask";
        } else if (name == "--code-minutes") {
            const int minutes = std::atoi(value.c_str());
            if (minutes < 1 || minutes > 11) {
                return std::nullopt;
            }
            options.server.codeLifetime = std::chrono::minutes(minutes);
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
                line.clear();
            }
            if (!waiting_.empty()) {
                auto answer = std::move(waiting_.front());
                waiting_.pop_front();
                answer(line == "yes" || line == "y");
            }
        });
    }
    void ask(std::function<void(bool)> answer) { waiting_.push_back(std::move(answer)); }

private:
    std::deque<std::function<void(bool)>> waiting_;
};

std::string readPassphrase(const std::optional<std::string>& path) {
    std::string text;
    if (path) {
        text = readTextFile(*path);
    } else {
        std::getline(std::cin, text);
    }
    std::string passphrase = text.substr(0, text.find_first_of("\r\n"));
    crypto::wipe(text);
    return passphrase;
}

} // namespace

int runServeCommand(int argc, char** argv, const std::vector<std::string>& arguments) {
    const std::optional<ServeOptions> options = parseOptions(arguments);
    if (!options) {
        std::cerr << usage;
        return 2;
    }
    QCoreApplication application(argc, argv);
    std::unique_ptr<PeerHistoryFile> history;
    try {
        std::string passphrase = readPassphrase(options->passphrasePath);
        history = std::make_unique<PeerHistoryFile>(options->historyPath, passphrase);
        crypto::wipe(passphrase);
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
    QObject::connect(&server, &DesktopPeerServer::deviceForgotten,
                     [](const QString&) { std::cout << "A device disconnected" << std::endl; });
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
