#pragma once

#include "support/WaitFor.h"

#include <QProcess>
#include <QString>
#include <chrono>
#include <ostream>

// The other clients of the desktop's clipboard in the clipboard tests (xclip, wl-copy,
// wl-paste), run through the shell while this process keeps serving the clipboard it owns.
namespace pellmora::testing {

struct Finished {
    bool inTime = false;
    int status = -1;
    QString output;
};

// Runs a shell command line with fixed text only, for up to ten seconds; the event loop runs
// while it does, so this process answers other clients' requests for its selection.
inline Finished runClient(const QString& commandLine) {
    QProcess process;
    process.start(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), commandLine});
    Finished result;
    result.inTime = runEventsUntil([&] { return process.state() == QProcess::NotRunning; },
                                   std::chrono::seconds(10));
    if (!result.inTime) {
        process.kill();
        process.waitForFinished(1000);
        return result;
    }
    result.status = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    result.output = QString::fromUtf8(process.readAllStandardOutput());
    return result;
}

// What happens on the clipboard between the copy and the clearing. The client that takes
// the clipboard stays in the background, serving what it took, until someone else takes it.
struct Meanwhile {
    const char* name;
    const char* commandLine; // empty: nothing happens
    QString expected;        // what other clients read after the clearing
};

inline void PrintTo(const Meanwhile& meanwhile, std::ostream* out) {
    *out << meanwhile.name;
}

} // namespace pellmora::testing
