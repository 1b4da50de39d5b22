// The desktop-peer program as a user runs it: `serve` in a child process, `pair`, `devices`
// and `revoke` beside it, a kill in the middle of its work, and floods from another address
// while a real device pairs and syncs. Memory and descriptors are read from /proc.
#include "crypto/Base64.h"
#include "files/AtomicFile.h"
#include "support/Flood.h"
#include "support/SampleLogin.h"
#include "support/WaitFor.h"
#include "sync/PairingCode.h"
#include "sync/PersonalSyncClient.h"
#include "tools/PeerProcess.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iostream>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace pellmora;
using namespace pellmora::testing;
using namespace std::chrono_literals;

namespace {

constexpr const char* passphrase = "the peer's own passphrase";

// A field of /proc/PID/status in kB.
long statusKilobytes(qint64 pid, const std::string& field) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind(field + ":", 0) == 0) {
            return std::stol(line.substr(field.size() + 1));
        }
    }
    return -1;
}

long openDescriptors(qint64 pid) {
    long count = 0;
    for ([[maybe_unused]] const auto& entry :
         std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/fd")) {
        ++count;
    }
    return count;
}

class DesktopPeerProcess : public ::testing::Test {
protected:
    void SetUp() override {
        writePassphraseFile(QString::fromStdString(passphrasePath()), passphrase);
        client.setTimeout(20s);
    }
    void TearDown() override { stop(); }

    std::string historyPath() const { return folder.filePath("history.json").toStdString(); }
    std::string passphrasePath() const { return folder.filePath("passphrase").toStdString(); }
    QString history() const { return QString::fromStdString(historyPath()); }

    // Starts `serve` (through `runAs`, a command that runs it as another user, when given)
    // and waits until it listens.
    void start(const QStringList& extra = {}, const QStringList& runAs = {}) {
        serve = std::make_unique<QProcess>();
        serve->setProcessEnvironment(environment);
        printed.clear();
        errors.clear();
        const QStringList arguments = QStringList{"serve",
                                                  "--history",
                                                  history(),
                                                  "--passphrase-file",
                                                  QString::fromStdString(passphrasePath()),
                                                  "--port",
                                                  QString::number(port)} +
                                      extra;
        startDesktopPeer(*serve, arguments, runAs);
        ASSERT_TRUE(serve->waitForStarted());
        ASSERT_TRUE(runEventsUntil([&] { return output().contains("listening on"); }, 20s))
            << output().toStdString() << errorOutput().toStdString();
        const QString text = output();
        const qsizetype at = text.lastIndexOf("listening on 127.0.0.1:");
        port = static_cast<quint16>(text.mid(at + 23).section('\n', 0, 0).toUInt());
    }

    // Everything the service wrote on standard output and standard error so far: what the
    // journal of the user service would hold.
    QString output() {
        printed += QString::fromUtf8(serve->readAllStandardOutput());
        return printed;
    }
    QString errorOutput() {
        errors += QString::fromUtf8(serve->readAllStandardError());
        return errors;
    }

    void stop() {
        if (serve) {
            serve->kill();
            serve->waitForFinished();
            serve.reset();
        }
    }

    // Runs a management command to its end; its standard output, and the exit code.
    std::pair<QString, int> command(const QStringList& arguments) {
        QProcess process;
        process.setProcessEnvironment(environment);
        process.start(DESKTOP_PEER_PATH,
                      arguments + QStringList{"--history", history(), "--passphrase-file",
                                              QString::fromStdString(passphrasePath())});
        process.waitForFinished(30'000);
        return {QString::fromUtf8(process.readAllStandardOutput()), process.exitCode()};
    }

    // Pairs a device the way a person does: `desktop-peer pair` shows a code, the device
    // uses it, the person types yes.
    SyncPeer pairNow(const std::string& name = "Laptop") {
        PairCommand pair(history(), environment);
        const QString code = pair.code();
        EXPECT_FALSE(code.isEmpty()) << pair.errors().toStdString();
        QCoro::Task<SyncPeer> pairing = client.pair(code, QString::fromStdString(name));
        EXPECT_TRUE(pair.asked()) << pair.shown().toStdString();
        pair.type("yes");
        SyncPeer peer = waitOrThrow(std::move(pairing));
        EXPECT_EQ(pair.exitCode(), 0) << pair.shown().toStdString();
        return peer;
    }

    QTemporaryDir folder;
    QProcessEnvironment environment = peerEnvironment(folder);
    std::unique_ptr<QProcess> serve;
    QString printed;
    QString errors;
    quint16 port = 0;
    PersonalSyncClient client;
};

TEST_F(DesktopPeerProcess, DevicesAndRevokeWorkWhileTheServerRuns) {
    start();
    EXPECT_EQ(command({"devices"}).first.toStdString(), "No devices are paired.\n");
    const SyncPeer laptop = pairNow();
    const SyncPeer phone = pairNow("Phone");
    waitOrThrow(client.exchange(NormalizedHistory(), laptop));

    const auto [listed, listedCode] = command({"devices"});
    EXPECT_EQ(listedCode, 0);
    EXPECT_TRUE(listed.contains(QString::fromStdString(laptop.peerID) + "\tLaptop\t"));
    EXPECT_TRUE(listed.contains(QString::fromStdString(phone.peerID) + "\tPhone\t"));
    EXPECT_FALSE(listed.contains("Laptop\t") &&
                 listed.section("Laptop\t", 1).section('\n', 0, 0).endsWith("never"))
        << "the laptop's sync is listed";

    EXPECT_EQ(command({"revoke", "Laptop"}).second, 0);
    EXPECT_THROW(waitOrThrow(client.exchange(NormalizedHistory(), laptop)), std::exception);
    waitOrThrow(client.exchange(NormalizedHistory(), phone)); // the other device is untouched
    EXPECT_EQ(command({"revoke", "Laptop"}).second, 1);       // nothing left to revoke

    // And the revocation holds across a restart.
    stop();
    start();
    EXPECT_THROW(waitOrThrow(client.exchange(NormalizedHistory(), laptop)), std::exception);
    waitOrThrow(client.exchange(NormalizedHistory(), phone));
}

TEST_F(DesktopPeerProcess, AKilledPeerLeavesNoTemporaryFileAfterItsRestart) {
    start();
    const SyncPeer peer = pairNow();
    stop();
    // What a kill between creating and renaming a save leaves: temporary copies of both files.
    for (const std::string& target : {historyPath(), historyPath() + ".devices"}) {
        const std::filesystem::path path(target);
        std::ofstream(path.parent_path() / ("." + path.filename().string() + ".saving-AbC123"))
            << "half a save";
    }
    start();
    for (const auto& entry : std::filesystem::directory_iterator(folder.path().toStdString())) {
        EXPECT_EQ(entry.path().filename().string().find(".saving-"), std::string::npos)
            << entry.path();
    }
    waitOrThrow(client.exchange(NormalizedHistory(), peer));
}

// Another process (this test) reads everything the service writes while a device pairs:
// the names and outcomes are there, the code and the keys are not. The code was shown by
// `pair` alone.
TEST_F(DesktopPeerProcess, NoCodeOrKeyReachesTheServicesOutput) {
    start();
    PairCommand pair(history(), environment);
    const QString code = pair.code();
    ASSERT_FALSE(code.isEmpty()) << pair.errors().toStdString();
    EXPECT_TRUE(pair.shown().contains(code));
    QCoro::Task<SyncPeer> pairing = client.pair(code, "Laptop");
    ASSERT_TRUE(pair.asked());
    pair.type("yes");
    const SyncPeer peer = waitOrThrow(std::move(pairing));
    EXPECT_EQ(pair.exitCode(), 0);
    EXPECT_TRUE(pair.shown().contains("Paired with \"Laptop\"."));
    waitOrThrow(client.exchange(NormalizedHistory(), peer));
    ASSERT_TRUE(runEventsUntil([&] { return output().contains("Synced"); }, 10s));

    const PairingCode parsed = PairingCode::parse(code.toStdString());
    const QString written = output() + errorOutput();
    EXPECT_TRUE(written.contains("Paired with Laptop")) << written.toStdString();
    for (const QString& secret :
         {code, code.mid(9, 40), QString::fromStdString(parsed.pairingID),
          QString::fromStdString(crypto::base64Encode(parsed.key)),
          QString::fromStdString(crypto::base64Encode(ByteView(peer.key.data(), peer.key.size()))),
          QString::fromLatin1("KTXPAIR1")}) {
        EXPECT_FALSE(written.contains(secret)) << "the service wrote " << secret.toStdString();
    }
}

// Only a yes typed at `pair`'s terminal pairs the device that used the code; the device is
// told no otherwise, and the code dies either way. A device that stops waiting ends the
// question on the terminal.
TEST_F(DesktopPeerProcess, OnlyAYesAtThePairTerminalPairs) {
    start();
    struct Case {
        const char* name;
        std::chrono::milliseconds deviceWaits;
        std::function<void(PairCommand&)> answer;
        int exitCode;
        const char* shown;
    };
    const Case cases[] = {
        {"no", 20s, [](PairCommand& pair) { pair.type("no"); }, 1, "was refused"},
        {"nothing typed, input closed", 20s, [](PairCommand& pair) { pair.closeInput(); }, 1,
         "no (standard input is closed)"},
        {"nothing typed, the device gives up", 1s, [](PairCommand&) {}, 1,
         "stopped waiting for the answer"},
        {"yes", 20s, [](PairCommand& pair) { pair.type("yes"); }, 0, "Paired with \"Laptop\"."},
    };
    for (const Case& c : cases) {
        PairCommand pair(history(), environment);
        const QString code = pair.code();
        ASSERT_FALSE(code.isEmpty()) << c.name << pair.errors().toStdString();
        client.setTimeout(c.deviceWaits);
        QCoro::Task<SyncPeer> pairing = client.pair(code, "Laptop");
        ASSERT_TRUE(pair.asked()) << c.name;
        EXPECT_TRUE(pair.shown().contains("The device \"Laptop\" wants to pair.")) << c.name;
        c.answer(pair);
        const std::string failure = [&] {
            try {
                waitOrThrow(std::move(pairing));
                return std::string();
            } catch (const std::exception& error) {
                return std::string(error.what());
            }
        }();
        EXPECT_EQ(pair.exitCode(), c.exitCode) << c.name;
        EXPECT_TRUE(pair.shown().contains(c.shown)) << c.name << ": " << pair.shown().toStdString();
        EXPECT_EQ(failure.empty(), c.exitCode == 0) << c.name << ": " << failure;
        EXPECT_THROW(waitOrThrow(client.pair(code, "Phone")), std::exception) << c.name;
    }
    EXPECT_EQ(command({"devices"}).first.count("\tLaptop\t"), 1);
}

// A device picks its own name, and a name is shown on terminals and in the journal: control
// characters in it cannot clear the screen, set a title or forge a line.
TEST_F(DesktopPeerProcess, ADevicesNameCannotDriveTheTerminal) {
    start();
    const std::string name = "Laptop\x1b[2J\x1b]0;owned\x07\r\nPaired with \"Phone\".\xc2\x9b";
    PairCommand pair(history(), environment);
    QCoro::Task<SyncPeer> pairing = client.pair(pair.code(), QString::fromStdString(name));
    ASSERT_TRUE(pair.asked());
    pair.type("yes");
    waitOrThrow(std::move(pairing));
    EXPECT_EQ(pair.exitCode(), 0);
    const QString shown = pair.shown() + command({"devices"}).first + output() + errorOutput();
    EXPECT_TRUE(shown.contains("Laptop?[2J?]0;owned???Paired with \"Phone\".?"))
        << shown.toStdString();
    for (const char control : {'\x1b', '\x07', '\r'}) {
        EXPECT_FALSE(shown.contains(QChar(control))) << int(control);
    }
    EXPECT_FALSE(shown.contains(QChar(0x9b)));
}

// Without a running peer there is nobody to ask; `pair` says so.
TEST_F(DesktopPeerProcess, PairWithoutARunningPeerSaysSo) {
    PairCommand pair(history(), environment);
    EXPECT_EQ(pair.exitCode(), 1);
    EXPECT_TRUE(pair.errors().contains("no desktop peer serves")) << pair.errors().toStdString();
    EXPECT_TRUE(pair.code().isEmpty());
}

// Other users cannot ask for a code: the socket's permissions stop them at the door, and
// where they cannot (root passes them), the peer asks the kernel who connects and cuts off
// anyone but its own user. Needs root to play two users.
TEST_F(DesktopPeerProcess, OnlyTheUserWhoRunsThePeerMayAskForACode) {
    if (::geteuid() != 0) {
        GTEST_SKIP() << "playing another user needs root";
    }
    const QStringList asNobody{"setpriv", "--reuid=65534", "--regid=65534", "--clear-groups", "--"};
    const std::string run = environment.value("XDG_RUNTIME_DIR").toStdString();

    // The peer runs as root: nobody's pair is refused by the socket's permissions.
    start();
    {
        ASSERT_EQ(::chmod(folder.path().toStdString().c_str(), 0755), 0);
        ASSERT_EQ(::chmod(run.c_str(), 0755), 0); // even with the runtime folder open
        PairCommand stranger(history(), environment, asNobody);
        EXPECT_EQ(stranger.exitCode(), 1);
        EXPECT_TRUE(stranger.errors().contains("Permission denied"))
            << stranger.errors().toStdString();
        EXPECT_TRUE(stranger.code().isEmpty());
    }
    stop();

    // The peer runs as nobody: root's pair gets through the permissions, and the peer's own
    // check of the caller refuses it before any code is made.
    std::filesystem::remove_all(run + "/pellmora-desktop-peer");
    ASSERT_EQ(::chown(folder.path().toStdString().c_str(), 65534, 65534), 0);
    for (const auto& entry :
         std::filesystem::recursive_directory_iterator(folder.path().toStdString())) {
        ASSERT_EQ(::lchown(entry.path().c_str(), 65534, 65534), 0) << entry.path();
    }
    ASSERT_EQ(::chmod(run.c_str(), 0700), 0);
    start({}, asNobody);
    PairCommand root(history(), environment);
    EXPECT_EQ(root.exitCode(), 1);
    EXPECT_TRUE(root.code().isEmpty()) << root.shown().toStdString();
    EXPECT_TRUE(runEventsUntil(
        [&] { return errorOutput().contains("refused a pairing request from user 0"); }, 10s))
        << errorOutput().toStdString();
    EXPECT_FALSE(output().contains("pairing code was handed")) << output().toStdString();
}

// One flood from another address at a time, then all three together, while a real device
// pairs and syncs through the peer: the device is served at its first attempt, and the peer
// stays within a few descriptors and its memory. The figures go to the test log.
TEST_F(DesktopPeerProcess, FloodsFromAnotherAddressLeaveARealDeviceServed) {
    rlimit limit{};
    ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &limit), 0);
    limit.rlim_cur = limit.rlim_max;
    ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &limit), 0);
    ASSERT_GE(limit.rlim_cur, 1200u) << "the test needs 1,000 sockets";

    start();
    const qint64 pid = serve->processId();
    const long descriptorsBefore = openDescriptors(pid);
    const QHostAddress otherMachine("127.0.0.2");
    std::optional<SyncPeer> peer;
    struct Load {
        const char* name;
        std::vector<std::pair<Flood::Kind, int>> floods;
    };
    const Load loads[] = {
        {"none (for comparison)", {}},
        {"idle", {{Flood::Kind::idle, 500}}},
        {"slow header", {{Flood::Kind::slowHeader, 128}}},
        {"slow body", {{Flood::Kind::slowBody, 128}}},
        {"all three, pairing too",
         {{Flood::Kind::idle, 500}, {Flood::Kind::slowHeader, 128}, {Flood::Kind::slowBody, 128}}},
    };
    for (const Load& load : loads) {
        std::vector<std::unique_ptr<Flood>> floods;
        for (const auto& [kind, count] : load.floods) {
            floods.push_back(std::make_unique<Flood>(otherMachine, port, kind, count, 500ms));
        }
        long descriptors = 0;
        const auto sample = [&] {
            descriptors = std::max(descriptors, openDescriptors(pid));
        };
        QTimer sampler;
        QObject::connect(&sampler, &QTimer::timeout, sample);
        sampler.start(20ms);
        runEventsFor(2s); // the flood holds what it can get
        std::string paired;
        if (!peer || load.floods.size() > 1) { // under the heaviest load, a new device pairs too
            QElapsedTimer pairing;
            pairing.start();
            peer = pairNow();
            paired = ", paired (code, device, yes) in " + std::to_string(pairing.elapsed()) + " ms";
        }
        QElapsedTimer served;
        served.start();
        EXPECT_NO_THROW(waitOrThrow(
            client.exchange(NormalizedHistory().reconciling({sampleLogin(load.name)}), *peer)))
            << load.name;
        const qint64 milliseconds = served.elapsed();
        sample();
        int refused = 0;
        for (const auto& flood : floods) {
            refused += flood->closed();
        }
        const long peak = statusKilobytes(pid, "VmHWM");
        std::cout << "flood figures, " << load.name << ": " << refused
                  << " flood connections closed by the peer, at most "
                  << descriptors - descriptorsBefore << " descriptors more than idle, VmHWM "
                  << peak / 1024 << " MiB, device's sync served in " << milliseconds << " ms"
                  << paired << std::endl;
        // The flood's share of the slots (8), the device's connection, and the few that Qt
        // accepted but had not handed on yet: never one descriptor per flood connection.
        EXPECT_LE(descriptors, descriptorsBefore + 8 + 30) << load.name;
#if !defined(__SANITIZE_ADDRESS__)
        // AddressSanitizer's shadow memory and redzones take their own share.
        EXPECT_LT(peak, 100 * 1024) << load.name;
#endif
    }
    EXPECT_TRUE(runEventsUntil([&] { return openDescriptors(pid) == descriptorsBefore; }, 10s))
        << openDescriptors(pid) << " descriptors open, " << descriptorsBefore << " before";
}

} // namespace
