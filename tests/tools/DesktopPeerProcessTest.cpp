// The desktop-peer program as a user runs it: `serve` in a child process, `devices` and
// `revoke` beside it, a kill in the middle of its work, and hostile load on 127.0.0.1
// while a real device pairs and syncs. Memory and descriptors are read from /proc.
#include "files/AtomicFile.h"
#include "support/WaitFor.h"
#include "sync/PersonalSyncClient.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QProcess>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sys/resource.h>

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

// Tries `attempt` again until it succeeds or `deadline` passes, as a device does when the
// desktop turns it away: under load the peer closes a newcomer while every slot holds a
// request, and an idle connection of the device may give its slot to a newer one. The last
// refusal is kept in `refusal`.
template <class Attempt>
auto retryUntil(const QDeadlineTimer& deadline, std::string& refusal, Attempt attempt)
    -> std::optional<decltype(attempt())> {
    while (!deadline.hasExpired()) {
        try {
            return attempt();
        } catch (const std::exception& error) {
            refusal = error.what();
            runEventsFor(200ms);
        }
    }
    return std::nullopt;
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
        std::ofstream(passphrasePath()) << passphrase << "\n";
        client.setTimeout(20s);
    }
    void TearDown() override { stop(); }

    std::string historyPath() const { return folder.filePath("history.json").toStdString(); }
    std::string passphrasePath() const { return folder.filePath("passphrase").toStdString(); }

    // Starts `serve` and waits for its first pairing code.
    void start(const QStringList& extra = {}) {
        serve = std::make_unique<QProcess>();
        printed.clear();
        QStringList arguments{"serve",
                              "--history",
                              QString::fromStdString(historyPath()),
                              "--passphrase-file",
                              QString::fromStdString(passphrasePath()),
                              "--port",
                              QString::number(port)};
        serve->start(DESKTOP_PEER_PATH, arguments + extra);
        ASSERT_TRUE(serve->waitForStarted());
        ASSERT_TRUE(runEventsUntil([&] { return output().contains("listening on"); }, 20s))
            << output().toStdString();
        const QString text = output();
        const qsizetype at = text.lastIndexOf("listening on 127.0.0.1:");
        port = static_cast<quint16>(text.mid(at + 23).section('\n', 0, 0).toUInt());
    }

    QString output() {
        printed += QString::fromUtf8(serve->readAllStandardOutput());
        return printed;
    }

    QString latestCode() {
        const QString text = output();
        const qsizetype at = text.lastIndexOf("Pairing code: ");
        return text.mid(at + 14).section('\n', 0, 0);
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
        process.start(DESKTOP_PEER_PATH,
                      arguments + QStringList{"--history", QString::fromStdString(historyPath()),
                                              "--passphrase-file",
                                              QString::fromStdString(passphrasePath())});
        process.waitForFinished(30'000);
        return {QString::fromUtf8(process.readAllStandardOutput()), process.exitCode()};
    }

    SyncPeer pairNow() { return waitOrThrow(client.pair(latestCode(), "Laptop")); }

    QTemporaryDir folder;
    std::unique_ptr<QProcess> serve;
    QString printed;
    quint16 port = 0;
    PersonalSyncClient client;
};

TEST_F(DesktopPeerProcess, DevicesAndRevokeWorkWhileTheServerRuns) {
    start();
    EXPECT_EQ(command({"devices"}).first.toStdString(), "No devices are paired.\n");
    const SyncPeer laptop = pairNow();
    const SyncPeer phone = waitOrThrow(client.pair(latestCode(), "Phone")); // a new code each time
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

// 1,000 idle connections and 64 slow senders at once: the peer stays within its memory and
// descriptors, and a real device pairs and syncs within the deadlines of the load.
TEST_F(DesktopPeerProcess, HostileLoadLeavesARealDeviceWorking) {
    rlimit limit{};
    ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &limit), 0);
    limit.rlim_cur = limit.rlim_max;
    ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &limit), 0);
    ASSERT_GE(limit.rlim_cur, 1200u) << "the test needs 1,100 sockets";

    start({"--header-timeout", "1000", "--request-timeout", "3000"});
    const qint64 pid = serve->processId();
    const long descriptorsBefore = openDescriptors(pid);

    std::vector<std::unique_ptr<QTcpSocket>> sockets;
    for (int i = 0; i < 64; ++i) { // slow senders: a header, then a byte now and then
        auto socket = std::make_unique<QTcpSocket>();
        socket->connectToHost(QHostAddress::LocalHost, port);
        socket->write("POST /sync HTTP/1.1\r\nContent-Length: 40000000\r\n\r\n{");
        sockets.push_back(std::move(socket));
    }
    for (int i = 0; i < 1000; ++i) {
        sockets.push_back(std::make_unique<QTcpSocket>());
        sockets.back()->connectToHost(QHostAddress::LocalHost, port);
    }
    // Each step has its own time: the load's deadlines free a slot within seconds, but the
    // kernel keeps retrying the flood's connections for longer on a slow machine.
    std::string refusal;
    const std::optional<SyncPeer> peer =
        retryUntil(QDeadlineTimer(15s), refusal, [&] { return pairNow(); });
    ASSERT_TRUE(peer) << "no pairing within the load's deadlines: " << refusal;
    const std::optional<bool> synced = retryUntil(QDeadlineTimer(15s), refusal, [&] {
        waitOrThrow(client.exchange(NormalizedHistory(), *peer));
        return true;
    });
    ASSERT_TRUE(synced) << "no sync within the load's deadlines: " << refusal;
    EXPECT_LT(statusKilobytes(pid, "VmHWM"), 100 * 1024);
    // Under load the peer holds at most its 64 connections (and the few that Qt accepted
    // but had not handed on yet), never one descriptor per client.
    EXPECT_LE(openDescriptors(pid), descriptorsBefore + 64 + 30);

    sockets.clear();
    EXPECT_TRUE(runEventsUntil([&] { return openDescriptors(pid) == descriptorsBefore; }, 10s))
        << openDescriptors(pid) << " descriptors open, " << descriptorsBefore << " before";
}

} // namespace
