// `desktop-peer serve`'s command line: the options it takes change what the running peer
// does, a refused command line prints the usage and ends with status 2 before any file is
// read or written, and so does a passphrase file that others may read, with status 1.
#include "support/WaitFor.h"
#include "sync/PairingCode.h"
#include "tools/PeerProcess.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDeadlineTimer>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>
#include <ostream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

using namespace pellmora::testing;
using namespace std::chrono_literals;

namespace {

constexpr const char* usageStart = "usage: desktop-peer serve --history FILE";

// A port nobody listens on at the moment.
quint16 freePort() {
    QTcpServer probe;
    EXPECT_TRUE(probe.listen(QHostAddress::LocalHost, 0));
    return probe.serverPort();
}

// A TCP connection that sends nothing.
struct SilentConnection {
    explicit SilentConnection(quint16 port) {
        socket.connectToHost(QHostAddress::LocalHost, port);
        EXPECT_TRUE(socket.waitForConnected(5000));
    }
    bool closedWithin(std::chrono::milliseconds limit) {
        return runEventsUntil(
            [this] { return socket.state() == QAbstractSocket::UnconnectedState; }, limit);
    }
    QTcpSocket socket;
};

class ServeCommandLine : public ::testing::Test {
protected:
    void SetUp() override {
        writePassphraseFile(passphraseFile(), "the peer's own passphrase");
        serve.setProcessEnvironment(environment);
    }
    void TearDown() override {
        if (serve.state() != QProcess::NotRunning) {
            serve.kill();
            serve.waitForFinished();
        }
    }

    QString history() const { return folder.filePath("history.json"); }
    QString passphraseFile() const { return folder.filePath("passphrase"); }

    // `serve` with the history and passphrase file and `options`, until it listens.
    void start(const QStringList& options) {
        serve.start(DESKTOP_PEER_PATH, QStringList{"serve", "--history", history(),
                                                   "--passphrase-file", passphraseFile()} +
                                           options);
        ASSERT_TRUE(serve.waitForStarted());
        ASSERT_TRUE(runEventsUntil([&] { return output().contains("listening on"); }, 20s))
            << output().toStdString() << serve.readAllStandardError().toStdString();
    }
    QString output() {
        printed += QString::fromUtf8(serve.readAllStandardOutput());
        return printed;
    }
    quint16 listeningPort() {
        const QString text = output();
        return static_cast<quint16>(
            text.mid(text.indexOf("listening on 127.0.0.1:") + 23).section('\n', 0, 0).toUInt());
    }

    struct Ended {
        int status = -1;
        std::string out;
        std::string err;
    };
    // `desktop-peer serve arguments...` run to its end.
    Ended runToEnd(const QStringList& arguments) {
        QProcess process;
        process.setProcessEnvironment(environment);
        process.start(DESKTOP_PEER_PATH, QStringList{"serve"} + arguments);
        process.closeWriteChannel();
        if (!process.waitForFinished(30'000)) {
            process.kill();
            process.waitForFinished();
            ADD_FAILURE() << "serve did not end";
            return {};
        }
        return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
                process.readAllStandardOutput().toStdString(),
                process.readAllStandardError().toStdString()};
    }

    QTemporaryDir folder;
    QProcessEnvironment environment = peerEnvironment(folder);
    QProcess serve;
    QString printed;
};

// It listens where told and shows no code of its own accord: `pair` asks for one, and its
// lifetime follows --code-minutes.
TEST_F(ServeCommandLine, ListensWhereToldAndOffersACodeOnlyWhenAsked) {
    const quint16 port = freePort();
    start({"--listen", "127.0.0.1", "--port", QString::number(port), "--code-minutes", "11",
           "--request-timeout", "1000"});
    EXPECT_TRUE(
        output().contains(QStringLiteral("Desktop peer listening on 127.0.0.1:%1\n").arg(port)))
        << output().toStdString();
    SilentConnection connection(port);
    EXPECT_EQ(connection.socket.state(), QAbstractSocket::ConnectedState);
    EXPECT_FALSE(output().contains("KTXPAIR1"));
    // `pair` reaches it through a socket for this user only, in a folder for this user only.
    const QDir sockets(environment.value("XDG_RUNTIME_DIR") + "/pellmora-desktop-peer");
    const QFileInfoList found = sockets.entryInfoList({"*.socket"}, QDir::System);
    ASSERT_EQ(found.size(), 1);
    const auto modeOf = [](const QString& path) {
        struct stat status {};
        EXPECT_EQ(::lstat(path.toLocal8Bit().constData(), &status), 0) << path.toStdString();
        return status.st_mode & 07777;
    };
    EXPECT_EQ(modeOf(sockets.path()), 0700u);
    EXPECT_EQ(modeOf(found.first().filePath()), 0600u);

    PairCommand pair(history(), environment);
    const QString code = pair.code();
    ASSERT_FALSE(code.isEmpty()) << pair.errors().toStdString();
    const double lifetime = pellmora::PairingCode::parse(code.toStdString()).expires -
                            static_cast<double>(QDateTime::currentMSecsSinceEpoch());
    EXPECT_GT(lifetime, 10 * 60'000.0);
    EXPECT_LE(lifetime, 11 * 60'000.0);
}

// A slow body is cut by --min-rate and --rate-window long before the request deadline; the
// connections of one address are bounded by --connections-per-address.
TEST_F(ServeCommandLine, RateAndPerAddressLimitsFollowTheirOptions) {
    start({"--min-rate", "1000", "--rate-window", "300", "--connections-per-address", "1",
           "--header-timeout", "60000"});
    SilentConnection slow(listeningPort());
    slow.socket.write("POST /sync HTTP/1.1\r\nContent-Length: 100\r\n\r\n{");
    EXPECT_TRUE(slow.closedWithin(10s));

    SilentConnection first(listeningPort());
    ASSERT_FALSE(first.closedWithin(300ms));
    SilentConnection second(listeningPort()); // from the same address: the first gives way
    EXPECT_TRUE(first.closedWithin(10s));
    EXPECT_EQ(second.socket.state(), QAbstractSocket::ConnectedState);
}

// The default header deadline is ten seconds; a silent connection ends long before.
TEST_F(ServeCommandLine, HeaderTimeoutEndsASilentConnection) {
    start({"--header-timeout", "200"});
    SilentConnection silent(listeningPort());
    EXPECT_TRUE(silent.closedWithin(5s));
}

// With room for one connection, a second one takes the place of the first, idle one; the
// deadlines are a minute, so only the limit can end the first.
TEST_F(ServeCommandLine, MaxConnectionsMakesRoomByDroppingAnIdleConnection) {
    start({"--max-connections", "1", "--header-timeout", "60000", "--request-timeout", "60000"});
    SilentConnection first(listeningPort());
    ASSERT_FALSE(first.closedWithin(300ms));
    SilentConnection second(listeningPort());
    EXPECT_TRUE(first.closedWithin(10s));
    EXPECT_EQ(second.socket.state(), QAbstractSocket::ConnectedState);
}

TEST_F(ServeCommandLine, AnAddressOutsideTheLocalNetworkEndsWithStatus1) {
    const Ended ended = runToEnd(
        {"--history", history(), "--passphrase-file", passphraseFile(), "--listen", "8.8.8.8"});
    EXPECT_EQ(ended.status, 1);
    EXPECT_EQ(ended.err,
              "desktop-peer: Listen on a private, loopback or link-local IPv4 address.\n");
    EXPECT_EQ(ended.out, "");
}

TEST_F(ServeCommandLine, AMissingPassphraseFileEndsWithStatus1) {
    const Ended ended =
        runToEnd({"--history", history(), "--passphrase-file", folder.filePath("missing")});
    EXPECT_EQ(ended.status, 1);
    EXPECT_EQ(ended.err.rfind("desktop-peer: ", 0), 0u) << ended.err;
    EXPECT_FALSE(QFile::exists(history()));
}

// A refused command line; "HISTORY" stands for the history file.
struct Refused {
    const char* name;
    std::vector<const char*> arguments;
};

void PrintTo(const Refused& refused, std::ostream* out) {
    *out << refused.name;
}

const Refused refusedCases[] = {
    {"NoHistory", {}},
    {"UnknownOption", {"--history", "HISTORY", "--verbose", "yes"}},
    {"OptionWithoutValue", {"--history", "HISTORY", "--port"}},
    {"PortOver65535", {"--history", "HISTORY", "--port", "65536"}},
    {"NegativePort", {"--history", "HISTORY", "--port", "-1"}},
    {"PortWithText", {"--history", "HISTORY", "--port", "80x"}},
    {"ApproveIsAskedByPair", {"--history", "HISTORY", "--approve", "auto"}},
    {"CodeMinutes0", {"--history", "HISTORY", "--code-minutes", "0"}},
    {"CodeMinutes12", {"--history", "HISTORY", "--code-minutes", "12"}},
    {"MaxConnections0", {"--history", "HISTORY", "--max-connections", "0"}},
    {"MaxConnections1001", {"--history", "HISTORY", "--max-connections", "1001"}},
    {"HeaderTimeout0", {"--history", "HISTORY", "--header-timeout", "0"}},
    {"RequestTimeoutOverAnHour", {"--history", "HISTORY", "--request-timeout", "3600001"}},
    {"PerAddress0", {"--history", "HISTORY", "--connections-per-address", "0"}},
    {"NegativeRate", {"--history", "HISTORY", "--min-rate", "-1"}},
    {"RateWindow0", {"--history", "HISTORY", "--rate-window", "0"}},
};

class ServeRefuses : public ServeCommandLine, public ::testing::WithParamInterface<Refused> {};

TEST_P(ServeRefuses, ShowsTheUsageAndStatus2) {
    QStringList arguments;
    for (const char* argument : GetParam().arguments) {
        arguments << (QString(argument) == "HISTORY" ? history() : QString(argument));
    }
    const Ended ended = runToEnd(arguments);
    EXPECT_EQ(ended.status, 2);
    EXPECT_EQ(ended.err.rfind(usageStart, 0), 0u) << ended.err;
    EXPECT_EQ(ended.out, "");
    EXPECT_FALSE(QFile::exists(history()));
}

INSTANTIATE_TEST_SUITE_P(CommandLines, ServeRefuses, ::testing::ValuesIn(refusedCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Like ssh with a private key, the peer refuses a passphrase file that anyone else may read
// or change, and says how to fix it, before it reads a byte or writes a file.
TEST_F(ServeCommandLine, RefusesAPassphraseFileOthersCanUse) {
    const std::string path = passphraseFile().toStdString();
    for (const mode_t mode : {0644, 0640, 0604, 0620, 0660, 0700 | 0004}) {
        ASSERT_EQ(::chmod(path.c_str(), mode), 0);
        const Ended ended =
            runToEnd({"--history", history(), "--passphrase-file", passphraseFile()});
        char octal[8];
        std::snprintf(octal, sizeof octal, "%04o", static_cast<unsigned>(mode));
        EXPECT_EQ(ended.status, 1) << octal;
        EXPECT_EQ(ended.err, "desktop-peer: The passphrase file \u201C" + path +
                                 "\u201D is open to other users (permissions " + octal +
                                 "). Make it readable by you only: chmod 600 " + path + "\n")
            << octal;
        EXPECT_FALSE(QFile::exists(history())) << octal;
    }
    if (::geteuid() == 0) { // another user's file, however private
        ASSERT_EQ(::chmod(path.c_str(), 0600), 0);
        ASSERT_EQ(::chown(path.c_str(), 65534, 65534), 0);
        const Ended ended =
            runToEnd({"--history", history(), "--passphrase-file", passphraseFile()});
        EXPECT_EQ(ended.status, 1);
        EXPECT_NE(ended.err.find("belongs to another user"), std::string::npos) << ended.err;
        EXPECT_FALSE(QFile::exists(history()));
    }
    ASSERT_EQ(::chown(path.c_str(), ::geteuid(), ::getegid()), 0);
    ASSERT_EQ(::chmod(path.c_str(), 0400), 0); // read-only for its owner is fine
    start({});
}

} // namespace
