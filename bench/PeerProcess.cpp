#include "PeerProcess.h"

#include <QDeadlineTimer>
#include <fstream>

namespace pellmora {

namespace {

const QString codeMarker = QStringLiteral("Pairing code: ");

} // namespace

PeerProcess::PeerProcess() {
    std::ofstream(folder_.filePath("passphrase").toStdString()) << "the peer's own passphrase\n";
    serve_.start(DESKTOP_PEER_PATH,
                 {"serve", "--history", folder_.filePath("history.json"), "--passphrase-file",
                  folder_.filePath("passphrase"), "--port", "0"});
    listening_ = serve_.waitForStarted() && !waitFor(codeMarker, 0).isEmpty();
}

PeerProcess::~PeerProcess() {
    serve_.kill();
    serve_.waitForFinished();
}

QString PeerProcess::pairingCode() {
    const qsizetype at = printed_.lastIndexOf(codeMarker);
    return at < 0 ? QString() : printed_.mid(at + codeMarker.size()).section('\n', 0, 0);
}

// The output from `from` on once it holds `marker` and the end of its line, or nothing
// after a minute (the peer derives its key first).
QString PeerProcess::waitFor(const QString& marker, qsizetype from) {
    const QDeadlineTimer deadline(std::chrono::minutes(1));
    while (!deadline.hasExpired()) {
        const qsizetype at = printed_.indexOf(marker, from);
        if (at >= 0 && printed_.indexOf('\n', at) >= 0) {
            return printed_.mid(from);
        }
        serve_.waitForReadyRead(100);
        printed_ += QString::fromUtf8(serve_.readAllStandardOutput());
    }
    return QString();
}

} // namespace pellmora
