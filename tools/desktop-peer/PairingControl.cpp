/*
 * Serves the desktop peer's local pairing socket. It makes a folder private to this user and binds
 * a Unix socket there under a temporary name, then renames the socket into place. Each accepted
 * connection whose kernel-reported uid matches this process's effective uid becomes one pairing
 * offer to the server. The offer's approve and ended callbacks write single JSON lines back to the
 * connection that asked, and read takes that connection's one boolean answer. owner_ marks the
 * connection whose offer is open, and answer_ holds the pending approval callback until one answer
 * consumes it.
 */
#include "PairingControl.h"

#include "PairingChannel.h"

#include <QLocalServer>
#include <QLocalSocket>
#include <cerrno>
#include <cstring>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace pellmora::peer {

namespace {

using PairingEnd = DesktopPeerServer::PairingEnd;

// Gives each way an offer can end its wire name; notKept leaves the switch, so it and any value
// the switch does not list return notKept.
std::string_view nameOf(PairingEnd end) {
    switch (end) {
    case PairingEnd::paired:
        return pairing::paired;
    case PairingEnd::refused:
        return pairing::refused;
    case PairingEnd::expired:
        return pairing::expired;
    case PairingEnd::replaced:
        return pairing::replaced;
    case PairingEnd::withdrawn:
        return pairing::withdrawn;
    case PairingEnd::deviceLeft:
        return pairing::deviceLeft;
    case PairingEnd::notKept:
        break;
    }
    return pairing::notKept;
}

// Joins the step, the path and strerror's text for the errno the caller saved, e.g. what, then
// path, then a colon and the system's message.
QString failed(const std::string& what, const std::string& path, int error) {
    return QString::fromStdString(what + " " + path + ": " + std::strerror(error));
}

// Whether a process listens at `path` now.
bool answers(const std::string& path) {
    // Connecting is the whole test: a negative descriptor means nothing answered, and a live
    // listener's descriptor is closed at once.
    const int probe = pairing::connectTo(path);
    if (probe < 0) {
        return false;
    }
    ::close(probe);
    return true;
}

// The folder of the sockets: made private to this user when missing, refused when it is
// anyone else's or open to others.
bool preparePrivateFolder(const std::string& folder, QString& error) {
    // EEXIST is accepted because the folder may already exist; mkdir's mode applies only when it
    // creates, so the checks below judge an existing folder.
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) {
        error = failed("Could not create the folder", folder, errno);
        return false;
    }
    struct stat status {};
    // lstat rather than stat, so a symbolic link at the folder's name is seen as a link and fails
    // S_ISDIR instead of being followed.
    if (::lstat(folder.c_str(), &status) != 0) {
        error = failed("Could not inspect the folder", folder, errno);
        return false;
    }
    // Any group or other permission bit refuses the folder: mode 0750 masked with 077 gives 050
    // and fails, while 0700 gives 0 and passes.
    if (!S_ISDIR(status.st_mode) || status.st_uid != ::geteuid() || (status.st_mode & 077) != 0) {
        error = QString::fromStdString("The folder " + folder +
                                       " must be a folder of yours that only you may open.");
        return false;
    }
    return true;
}

} // namespace

// The QLocalServer is a child of this object; nothing listens until listen() succeeds.
PairingControl::PairingControl(DesktopPeerServer& server, std::string socketPath, QObject* parent)
    : QObject(parent)
    , server_(server)
    , path_(std::move(socketPath))
    , listener_(new QLocalServer(this)) {
    // accept drains every pending connection, so one signal standing for several connections loses
    // none.
    connect(listener_, &QLocalServer::newConnection, this, &PairingControl::accept);
}

PairingControl::~PairingControl() {
    // answer_ is cleared and owner_'s connections to this object are cut before withdrawing, so
    // the socket's disconnected handler no longer reaches this object while it is being destroyed.
    if (owner_) {
        answer_ = nullptr;
        owner_->disconnect(this);
        server_.withdrawPairing();
    }
    listener_->close();
    struct stat status {};
    // The file is unlinked only when listen recorded an inode and the path still names that same
    // device and inode, so a socket another peer later put at the path stays.
    if (inode_ != 0 && ::lstat(path_.c_str(), &status) == 0 && status.st_dev == device_ &&
        status.st_ino == inode_) {
        ::unlink(path_.c_str());
    }
}

// The socket is bound under a temporary name, given mode 0600, and only then renamed into
// place, so that it is never reachable with wider permissions.
bool PairingControl::listen(QString& error) {
    // The folder is the part of path_ before its last slash.
    const std::string folder = path_.substr(0, path_.rfind('/'));
    if (!preparePrivateFolder(folder, error)) {
        return false;
    }
    // Refusing while something answers keeps a running peer's socket from being replaced by the
    // rename below.
    if (answers(path_)) {
        error = QString::fromStdString("Another desktop peer serves this history already (" +
                                       path_ + ").");
        return false;
    }
    // The pid keeps the temporary names of peers sharing the folder apart; a leftover with the
    // same name is unlinked before binding.
    const std::string temporary = folder + "/.binding-" + std::to_string(::getpid());
    // Non-blocking because the descriptor is handed to QLocalServer; CLOEXEC keeps it out of child
    // processes.
    const int descriptor = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (descriptor < 0) {
        error = failed("Could not create the pairing socket", path_, errno);
        return false;
    }
    ::unlink(temporary.c_str());
    const sockaddr_un address = pairing::addressOf(temporary); // shorter than path_
    // Filled after chmod, so it holds the device and inode that rename keeps and that the
    // destructor compares later.
    struct stat status {};
    const char* step = nullptr;
    // Each step runs only if the previous one succeeded; step names the first that failed, and
    // errno still holds its error when failed() reads it.
    if (::bind(descriptor, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        step = "Could not create the pairing socket";
    } else if (::chmod(temporary.c_str(), 0600) != 0 || ::lstat(temporary.c_str(), &status) != 0) {
        step = "Could not make private the pairing socket";
    } else if (::listen(descriptor, 8) != 0) {
        step = "Could not listen on the pairing socket";
    } else if (::rename(temporary.c_str(), path_.c_str()) != 0) {
        // rename replaces whatever is at path_ in one step, so the socket appears there only once
        // it is private and listening.
        step = "Could not put in place the pairing socket";
    }
    if (step != nullptr) {
        error = failed(step, path_, errno);
        ::close(descriptor);
        ::unlink(temporary.c_str());
        return false;
    }
    // On success QLocalServer takes over the descriptor; on failure it is closed here.
    if (!listener_->listen(descriptor)) {
        error = QStringLiteral("Could not listen on the pairing socket %1: %2")
                    .arg(QString::fromStdString(path_), listener_->errorString());
        ::close(descriptor);
        return false;
    }
    // Recorded only after every step succeeded, so after a failed listen inode_ stays 0 and the
    // destructor unlinks nothing.
    device_ = status.st_dev;
    inode_ = status.st_ino;
    return true;
}

void PairingControl::accept() {
    while (QLocalSocket* socket = listener_->nextPendingConnection()) {
        ucred credentials{};
        socklen_t length = sizeof credentials;
        // SO_PEERCRED gives the uid and pid of the connecting process as the kernel recorded them;
        // a failed call or a short answer counts as unknown.
        const bool known = ::getsockopt(static_cast<int>(socket->socketDescriptor()), SOL_SOCKET,
                                        SO_PEERCRED, &credentials, &length) == 0 &&
                           length == sizeof credentials;
        if (!known || credentials.uid != ::geteuid()) {
            emit strangerRefused(known ? static_cast<qint64>(credentials.uid) : -1);
            // A stranger is aborted before anything is written to it and freed through deleteLater
            // rather than at once.
            socket->abort();
            socket->deleteLater();
            continue;
        }
        emit offered(credentials.pid);
        serve(socket);
    }
}

void PairingControl::serve(QLocalSocket* socket) {
    connect(socket, &QLocalSocket::readyRead, this, [this, socket] { read(socket); });
    connect(socket, &QLocalSocket::disconnected, this, [this, socket] {
        if (owner_ == socket) { // whoever asked let go: the code goes with it
            server_.withdrawPairing();
        }
        socket->deleteLater();
    });
    // QPointers let the callbacks, which the server may run after the socket or this object is
    // gone, see that and do nothing to a freed object.
    QPointer<QLocalSocket> asker(socket);
    QPointer<PairingControl> self(this);
    DesktopPeerServer::PairingOffer offer;
    // With either side gone the device is refused at once; otherwise its answer waits in answer_
    // while the asker is shown the device's name.
    offer.approve = [self, asker](const QString& device, std::function<void(bool)> answer) {
        if (!self || !asker) {
            answer(false);
            return;
        }
        self->answer_ = std::move(answer);
        self->send(asker, pairing::line({{"device", device.toStdString()}}));
    };
    offer.ended = [self, asker](PairingEnd end, const QString& device) {
        if (!self) {
            return;
        }
        // Only the current owner's end clears the shared state, so an older connection's late end
        // does not wipe a newer offer.
        if (self->owner_ == asker) {
            self->owner_ = nullptr;
            self->answer_ = nullptr;
        }
        emit self->ended(QString::fromLatin1(nameOf(end)), device);
        if (asker) {
            self->send(asker,
                       pairing::line({{"ended", nameOf(end)}, {"device", device.toStdString()}}));
            // Disconnecting after the last line lets that line leave first; the disconnected
            // handler then frees the socket.
            asker->disconnectFromServer();
        }
    };
    // owner_ still names the older connection while offerPairing runs, so that offer's ended
    // callback finds its own asker as owner and clears owner_ and answer_ before this connection
    // takes them.
    const QString code = server_.offerPairing(std::move(offer)); // an older offer ends here
    owner_ = socket;
    send(socket, pairing::line({{"code", code.toStdString()}}));
}

// The asker's answer; anything else, or a line too long, ends its offer.
void PairingControl::read(QLocalSocket* socket) {
    // Each complete line must be an object with a boolean "approve", from the owner, while a
    // question is pending; anything else aborts the connection.
    while (socket->canReadLine()) {
        const QByteArray text = socket->readLine(pairing::lineLimit).trimmed();
        const std::optional<boost::json::object> message =
            pairing::readLine(std::string_view(text.constData(), text.size()));
        const boost::json::value* approve = message ? message->if_contains("approve") : nullptr;
        if (owner_ != socket || approve == nullptr || !approve->is_bool() || !answer_) {
            socket->abort();
            return;
        }
        // answer_ is moved out and cleared before the call, so a second line, or a call that
        // re-enters read, finds no pending question.
        std::function<void(bool)> answer = std::move(answer_);
        answer_ = nullptr;
        answer(approve->as_bool());
    }
    // Bytes with no newline beyond lineLimit mean a line too long, and the connection is cut
    // rather than buffering more.
    if (socket->bytesAvailable() > static_cast<qint64>(pairing::lineLimit)) {
        socket->abort();
    }
}

void PairingControl::send(QLocalSocket* socket, const std::string& line) {
    // flush hands the line to the socket at once instead of waiting for the event loop.
    socket->write(line.data(), static_cast<qint64>(line.size()));
    socket->flush();
}

} // namespace pellmora::peer
