#include "cli/SecretInput.h"

#include "cli/Cli.h"
#include "files/ReadableFile.h"
#include "records/VaultError.h"

#include <QFile>
#include <atomic>
#include <csignal>
#include <fcntl.h>
#include <iostream>
#include <termios.h>
#include <unistd.h>

namespace pellmora::cli {

namespace {

// A passphrase file holds one line; anything longer than this is not one.
constexpr std::size_t passphraseFileLimit = 64 * 1024;

// The terminal whose echo is off, and its settings before, so that an interrupt while the
// prompt waits gives the user back a terminal that echoes.
std::atomic<int> echoOffTerminal{-1};
struct termios echoingSettings {};

extern "C" void restoreEchoAndEnd(int signal) {
    const int terminal = echoOffTerminal.load();
    if (terminal >= 0) {
        ::tcsetattr(terminal, TCSAFLUSH, &echoingSettings);
    }
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}

// Reads up to the line end from `descriptor`, keeping the bytes only in `line`.
bool readLine(int descriptor, std::string& line) {
    char byte = 0;
    bool any = false;
    for (;;) {
        const ssize_t read = ::read(descriptor, &byte, 1);
        if (read < 0 && errno == EINTR) {
            continue;
        }
        if (read <= 0) {
            return any;
        }
        any = true;
        if (byte == '\n') {
            return true;
        }
        line.push_back(byte);
    }
}

std::string firstLine(std::string_view text) {
    return std::string(text.substr(0, text.find_first_of("\r\n")));
}

class Terminal {
public:
    Terminal()
        : descriptor_(::open("/dev/tty", O_RDWR | O_CLOEXEC | O_NOCTTY)) {
        if (descriptor_ < 0) {
            throw VaultError(utf8(Cli::tr("There is no terminal to ask for the passphrase on. "
                                          "Name a passphrase file with --passphrase-file.")));
        }
    }
    ~Terminal() { ::close(descriptor_); }
    Terminal(const Terminal&) = delete;
    Terminal& operator=(const Terminal&) = delete;

    std::string askWithoutEcho(const QString& prompt) {
        // Echo goes off before the prompt appears: what is typed once the prompt shows is
        // then neither echoed nor discarded by the change of settings.
        struct termios settings {};
        const bool isTerminal = ::tcgetattr(descriptor_, &settings) == 0;
        if (isTerminal) {
            echoingSettings = settings;
            echoOffTerminal = descriptor_;
            std::signal(SIGINT, restoreEchoAndEnd);
            std::signal(SIGTERM, restoreEchoAndEnd);
            std::signal(SIGHUP, restoreEchoAndEnd);
            settings.c_lflag &= ~static_cast<tcflag_t>(ECHO);
            settings.c_lflag |= ECHONL;
            ::tcsetattr(descriptor_, TCSAFLUSH, &settings);
        }
        write(prompt.toLocal8Bit());
        std::string line;
        const bool entered = readLine(descriptor_, line);
        if (isTerminal) {
            // TCSANOW: an answer to the next prompt, typed already, stays.
            ::tcsetattr(descriptor_, TCSANOW, &echoingSettings);
            echoOffTerminal = -1;
            std::signal(SIGINT, SIG_DFL);
            std::signal(SIGTERM, SIG_DFL);
            std::signal(SIGHUP, SIG_DFL);
        }
        if (!entered) {
            crypto::wipe(line);
            throw VaultError(utf8(Cli::tr("Nothing was entered.")));
        }
        return line;
    }

private:
    void write(const QByteArray& text) {
        // A prompt that cannot be shown is no reason to give up: the answer can still come.
        [[maybe_unused]] const ssize_t written =
            ::write(descriptor_, text.constData(), text.size());
    }

    int descriptor_;
};

} // namespace

bool standardInputIsTerminal() {
    return ::isatty(STDIN_FILENO) == 1;
}

std::string askWithoutEcho(const QString& prompt) {
    Terminal terminal;
    return terminal.askWithoutEcho(prompt);
}

std::string readStandardInputLine() {
    std::string line;
    if (!readLine(STDIN_FILENO, line)) {
        throw VaultError(utf8(Cli::tr("Standard input ended before the passphrase or password.")));
    }
    if (!line.empty() && line.back() == '\r') {
        line.pop_back();
    }
    return line;
}

std::string readPassphraseFile(const QString& path) {
    files::ReadableFile file(QFile::encodeName(path).toStdString());
    if (!file.isRegular()) {
        throw VaultError(
            utf8(Cli::tr("The passphrase file “%1” is not a regular file.").arg(path)));
    }
    if ((file.permissions() & (S_IRGRP | S_IROTH)) != 0) {
        throw VaultError(utf8(Cli::tr("The passphrase file “%1” can be read by other users: "
                                      "make it private with “chmod 600”.")
                                  .arg(path)));
    }
    Bytes text = file.readAtMost(passphraseFileLimit);
    std::string passphrase =
        firstLine(std::string_view(reinterpret_cast<const char*>(text.data()), text.size()));
    crypto::wipe(text.data(), text.size());
    return passphrase;
}

std::string readSecret(const QString& prompt) {
    return standardInputIsTerminal() ? askWithoutEcho(prompt) : readStandardInputLine();
}

std::string vaultPassphrase(const std::optional<QString>& passphraseFile, bool inputTaken,
                            bool creating) {
    if (passphraseFile) {
        return readPassphraseFile(*passphraseFile);
    }
    if (!inputTaken && !standardInputIsTerminal()) {
        return readStandardInputLine();
    }
    if (!creating) {
        return askWithoutEcho(Cli::tr("Vault passphrase: "));
    }
    std::string first = askWithoutEcho(Cli::tr("New vault passphrase: "));
    std::string again = askWithoutEcho(Cli::tr("The same passphrase again: "));
    const bool same = first == again;
    crypto::wipe(again);
    if (!same) {
        crypto::wipe(first);
        throw VaultError(utf8(Cli::tr("The two passphrases differ. Nothing was created.")));
    }
    return first;
}

} // namespace pellmora::cli
