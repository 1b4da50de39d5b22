#pragma once

#include "support/WaitFor.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <chrono>
#include <gtest/gtest.h>

// What the tests of the desktop-peer program share: a runtime folder of their own (where
// `serve` and `pair` meet), a passphrase file readable by its owner only, and `pair` run as
// a person at a terminal would.
namespace pellmora::testing {

// The environment of every desktop-peer child: this process's, with a runtime folder inside
// `folder`, private as a session's is.
inline QProcessEnvironment peerEnvironment(const QTemporaryDir& folder) {
    const QString runtime = folder.filePath("run");
    QDir().mkpath(runtime);
    QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("XDG_RUNTIME_DIR", runtime);
    return environment;
}

// Writes the first line of a passphrase file, readable and writable by its owner only.
inline void writePassphraseFile(const QString& path, const QByteArray& passphrase) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_TRUE(file.setPermissions(QFile::ReadOwner | QFile::WriteOwner));
    file.write(passphrase + "\n");
}

// Starts desktop-peer with `arguments` in `process`, through `runAs` (a command that runs
// it as another user, such as setpriv) when given.
inline void startDesktopPeer(QProcess& process, const QStringList& arguments,
                             const QStringList& runAs = {}) {
    if (runAs.isEmpty()) {
        process.start(DESKTOP_PEER_PATH, arguments);
    } else {
        process.start(runAs.first(), runAs.mid(1) + QStringList{DESKTOP_PEER_PATH} + arguments);
    }
}

// `desktop-peer pair --history FILE` in a child process: the code it shows, the device it
// asks about, the answer typed, and how it ended.
class PairCommand {
public:
    PairCommand(const QString& history, const QProcessEnvironment& environment,
                const QStringList& runAs = {}) {
        process_.setProcessEnvironment(environment);
        startDesktopPeer(process_, {"pair", "--history", history}, runAs);
        EXPECT_TRUE(process_.waitForStarted());
    }
    ~PairCommand() {
        if (process_.state() != QProcess::NotRunning) {
            process_.kill();
            process_.waitForFinished();
        }
    }

    // The code it shows, once shown (empty when it ended without one).
    QString code() {
        runEventsUntil(
            [&] {
                return shown().contains("\nKTXPAIR1.") || process_.state() == QProcess::NotRunning;
            },
            std::chrono::seconds(20));
        const QString text = shown();
        const qsizetype at = text.indexOf("\nKTXPAIR1.");
        return at < 0 ? QString() : text.mid(at + 1).section('\n', 0, 0);
    }
    // Waits until it asks about a device; whether it did.
    bool asked() {
        return runEventsUntil([&] { return shown().contains("wants to pair"); },
                              std::chrono::seconds(20));
    }
    void type(const QByteArray& line) { process_.write(line + "\n"); }
    void closeInput() { process_.closeWriteChannel(); }
    // Its exit code once it ended, or -1 when it did not end in time.
    int exitCode() {
        if (!runEventsUntil([&] { return process_.state() == QProcess::NotRunning; },
                            std::chrono::seconds(30))) {
            return -1;
        }
        return process_.exitStatus() == QProcess::NormalExit ? process_.exitCode() : -1;
    }
    // Everything it printed on standard output, and on standard error.
    QString shown() {
        out_ += QString::fromUtf8(process_.readAllStandardOutput());
        return out_;
    }
    QString errors() {
        err_ += QString::fromUtf8(process_.readAllStandardError());
        return err_;
    }

private:
    QProcess process_;
    QString out_;
    QString err_;
};

} // namespace pellmora::testing
