/*
 * Runs the desktop peer as child processes, serve and then pair, sharing a private runtime folder
 * inside a temporary directory. The constructor writes an owner-only passphrase file, starts serve
 * and waits for its listening line. startPairing starts pair and returns the pairing line it
 * prints. approvePairing waits for pair's prompt, answers yes and waits for pair to exit. Each
 * wait goes through outputOnce, which polls output while processing this process's events, for at
 * most one minute.
 */
#include "PeerProcess.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>

namespace pellmora {

namespace {

// How long the peer may take to derive its key, or `pair` to show or end.
constexpr std::chrono::minutes patience{1};

// The output of `process` once `done` holds for it, or nothing when it ended or the
// patience ran out first; runs this process's events meanwhile.
template <class Done> QString outputOnce(QProcess& process, QString& printed, Done done) {
    const QDeadlineTimer deadline(patience);
    while (!deadline.hasExpired()) {
        printed += QString::fromUtf8(process.readAllStandardOutput());
        if (done(printed)) {
            return printed;
        }
        // done is checked before this exit test, so output printed just before the process ended
        // still counts.
        if (process.state() == QProcess::NotRunning) {
            return QString();
        }
        QCoreApplication::processEvents();
        process.waitForReadyRead(20);
    }
    return QString();
}

} // namespace

PeerProcess::PeerProcess() {
    // `serve` and `pair` meet in the runtime folder, which must be private as a session's is.
    const QString runtime = folder_.filePath("run");
    QDir().mkpath(runtime);
    QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    environment_ = QProcessEnvironment::systemEnvironment();
    environment_.insert("XDG_RUNTIME_DIR", runtime);

    QFile passphrase(folder_.filePath("passphrase"));
    if (!passphrase.open(QIODevice::WriteOnly) ||
        !passphrase.setPermissions(QFile::ReadOwner | QFile::WriteOwner) ||
        passphrase.write("the peer's own passphrase\n") < 0) {
        // A failed passphrase write returns before serve is started, so listening_ is not set
        // here.
        return;
    }
    passphrase.close();
    serve_.setProcessEnvironment(environment_);
    serve_.start(DESKTOP_PEER_PATH, {"serve", "--history", history(), "--passphrase-file",
                                     passphrase.fileName(), "--port", "0"});
    QString printed;
    listening_ =
        serve_.waitForStarted() && !outputOnce(serve_, printed, [](const QString& text) {
                                        return text.contains("listening on") && text.endsWith('\n');
                                    }).isEmpty();
}

PeerProcess::~PeerProcess() {
    // pair_ is null when no pairing was started. Each process still running is killed and waited
    // for.
    for (QProcess* process : {pair_.get(), &serve_}) {
        if (process != nullptr && process->state() != QProcess::NotRunning) {
            process->kill();
            process->waitForFinished();
        }
    }
}

QString PeerProcess::startPairing() {
    pair_ = std::make_unique<QProcess>();
    pair_->setProcessEnvironment(environment_);
    pair_->start(DESKTOP_PEER_PATH, {"pair", "--history", history()});
    QString printed;
    const QString shown = outputOnce(*pair_, printed, [](const QString& text) {
        const qsizetype at = text.indexOf("\nKTXPAIR1.");
        // Waits for a full line after the marker, not just the marker, so the code is not cut
        // short mid-read.
        return at >= 0 && text.indexOf('\n', at + 1) >= 0;
    });
    const qsizetype at = shown.indexOf("\nKTXPAIR1.");
    // For output "Code:\nKTXPAIR1.X\n", at is 5, and the result is the text from index 6 up to the
    // next newline, "KTXPAIR1.X". The result is empty when no such line arrived.
    return at < 0 ? QString() : shown.mid(at + 1).section('\n', 0, 0);
}

bool PeerProcess::approvePairing() {
    QString printed;
    // printed starts empty here; startPairing has already consumed what pair printed earlier.
    if (!pair_ || outputOnce(*pair_, printed, [](const QString& text) {
                      return text.contains("wants to pair");
                  }).isEmpty()) {
        return false;
    }
    pair_->write("yes\n");
    const QDeadlineTimer deadline(patience);
    while (pair_->state() != QProcess::NotRunning && !deadline.hasExpired()) {
        QCoreApplication::processEvents();
        pair_->waitForFinished(20);
    }
    // True only when pair exited on its own with code 0 within the patience.
    return pair_->state() == QProcess::NotRunning && pair_->exitStatus() == QProcess::NormalExit &&
           pair_->exitCode() == 0;
}

} // namespace pellmora
