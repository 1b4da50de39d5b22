#pragma once

#include <QFile>
#include <QTemporaryDir>
#include <QtGlobal>

namespace pellmora::testing {

// Qt's platforms keep sockets and locks in the session's private runtime folder. A test
// process started without a session (CI, ctest listing the tests) gets a fresh one of its
// own, removed when it ends, instead of a warning and a folder shared by every test in /tmp.
inline void ensureRuntimeFolder() {
    if (!qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR")) {
        return;
    }
    static QTemporaryDir folder; // created readable by this user only
    if (folder.isValid()) {
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(folder.path()));
    }
}

} // namespace pellmora::testing
