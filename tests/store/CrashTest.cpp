// A save killed at any moment leaves a vault that opens with its passphrase and holds the
// state before or after that save, and the next unlock leaves no temporary file behind. A
// vault location that is a symbolic link stays that link through it all.
#include "store/StoreFixture.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QThread>
#include <algorithm>
#include <numeric>
#include <random>
#include <unistd.h>

using namespace pellmora;
using namespace pellmora::testing;

namespace {

// Each vault size runs as shards of its own, so that ctest runs them side by side; the
// kills and the landings asked for add up over a size's shards.
struct CrashCase {
    const char* name;
    int logins; // besides the counter
    unsigned seed;
    int kills;
    int longestWait;   // milliseconds from "ready" to the kill, drawn uniformly from 0 to this
                       // (at least three saves' time)
    int landedInSaves; // kills that must at least have found a file half written (the
                       // saver's disk is slow: a quarter to four fifths do, by the load)
    bool linked;       // the location is a link to the vault in a synced folder
};

class CrashTest : public StoreTest, public ::testing::WithParamInterface<CrashCase> {
protected:
    // The counter's notes in the vault as a fresh store opens it, and the number of logins.
    std::pair<long long, std::size_t> reopen() {
        auto store = makeStore();
        unlock(*store);
        EXPECT_TRUE(store->unlocked()) << messageOf(*store);
        long long counter = -1;
        for (const PasswordEntry& entry : store->entries()) {
            if (entry.title == "Counter") {
                counter = std::stoll(entry.notes);
            }
        }
        const std::pair<long long, std::size_t> seen{counter, store->entries().size()};
        store->lock();
        return seen;
    }

    // Moves the vault into a synced folder and leaves a relative link in its place; gives
    // the vault's new path.
    QString linkToSyncedFolder(const QString& location) {
        const QString synced = folder.filePath("synced/personal-vault.json");
        EXPECT_TRUE(QDir().mkpath(folder.filePath("synced")));
        EXPECT_TRUE(QFile::rename(location, synced));
        QFile::remove(QFileInfo(location).dir().filePath(QString::fromStdString(lockName)));
        EXPECT_EQ(
            ::symlink("../../synced/personal-vault.json", QFile::encodeName(location).constData()),
            0);
        return synced;
    }
};

// The last number the saver printed, or `fallback` when it printed none.
long long lastPrinted(const QByteArray& output, long long fallback) {
    const QList<QByteArray> lines = output.trimmed().split('\n');
    const QByteArray last = lines.last().trimmed();
    return last.isEmpty() || last == "ready" ? fallback : last.toLongLong();
}

void PrintTo(const CrashCase& c, std::ostream* out) {
    *out << c.name;
}

TEST_P(CrashTest, EveryKillLeavesTheStateBeforeOrAfterASave) {
    const CrashCase& c = GetParam();
    auto created = createdStore();
    std::vector<PasswordEntry> logins;
    for (int number = 0; number < c.logins; ++number) {
        logins.push_back(
            login("Site " + std::to_string(number), "password " + std::to_string(number)));
    }
    PasswordEntry counter = login("Counter");
    counter.notes = "0";
    logins.push_back(counter);
    waitOrThrow(created->applyImport(logins));
    const std::size_t total = created->entries().size();
    const QString location = created->location();
    created->lock();
    created.reset();
    const QString vault = c.linked ? linkToSyncedFolder(location) : location;
    const auto stillInPlace = [&] {
        if (c.linked) {
            EXPECT_EQ(QFileInfo(location).symLinkTarget(), QFileInfo(vault).canonicalFilePath());
            EXPECT_EQ(namesBeside(location), std::vector{vaultName}); // the link alone
        }
    };

    std::mt19937 random(c.seed);
    // The window grows to three saves where one save takes longer (a slow build or a busy
    // machine): the first round lets the saver finish one save, times it, then kills.
    int window = c.longestWait;
    // The later kills fall in strata of the window, one each, in random order and at a
    // random moment inside their stratum: the moments still cover the whole window, but a
    // shard of a few kills cannot miss the writes by chance.
    std::vector<int> strata(static_cast<std::size_t>(std::max(c.kills - 1, 0)));
    std::iota(strata.begin(), strata.end(), 0);
    std::shuffle(strata.begin(), strata.end(), random);
    long long known = 0;
    int interrupted = 0; // kills that left a temporary file: they landed inside a save
    for (int kill = 0; kill < c.kills; ++kill) {
        QProcess saver;
        saver.start(CRASH_SAVER_PATH, {folder.filePath("data")});
        ASSERT_TRUE(saver.waitForStarted());
        saver.write((passphrase + "\n").toUtf8());
        ASSERT_TRUE(saver.waitForBytesWritten()); // no event loop runs while the test sleeps
        saver.closeWriteChannel();
        QByteArray output;
        while (!output.contains('\n') && saver.waitForReadyRead(60'000)) {
            output += saver.readAllStandardOutput();
        }
        ASSERT_TRUE(output.startsWith("ready\n"))
            << output.toStdString() << saver.readAllStandardError().toStdString();
        if (kill == 0) {
            QElapsedTimer oneSave;
            oneSave.start();
            while (output.count('\n') < 2 && saver.waitForReadyRead(120'000)) {
                output += saver.readAllStandardOutput();
            }
            window = std::max(window, 3 * static_cast<int>(oneSave.elapsed()));
        } else {
            const double share = (strata[static_cast<std::size_t>(kill - 1)] +
                                  std::uniform_real_distribution<double>(0, 1)(random)) /
                                 static_cast<double>(strata.size());
            QThread::msleep(static_cast<unsigned long>(share * window));
        }
        saver.kill(); // SIGKILL: no handler, no flush, no cleanup
        ASSERT_TRUE(saver.waitForFinished());
        ASSERT_EQ(saver.exitStatus(), QProcess::CrashExit)
            << "the saver stopped by itself: " << saver.readAllStandardError().toStdString();

        output += saver.readAllStandardOutput();
        const long long finished = lastPrinted(output, known);
        // A temporary file beside the vault's (final) file: the kill landed inside a save.
        interrupted += namesBeside(vault) != std::vector{lockName, vaultName} ? 1 : 0;
        stillInPlace();
        const auto [counted, size] = reopen();
        ASSERT_TRUE(counted == finished || counted == finished + 1)
            << "kill " << kill << ": the vault holds " << counted << " after save " << finished;
        ASSERT_EQ(size, total) << "kill " << kill;
        auto restarted = makeStore();
        EXPECT_EQ(namesBeside(vault), (std::vector{lockName, vaultName})) << "kill " << kill;
        stillInPlace();
        known = counted;
    }
    EXPECT_GT(known, 0); // the kills did land among saves
    EXPECT_GE(interrupted, c.landedInSaves);
    EXPECT_EQ(location, makeStore()->location());
}

INSTANTIATE_TEST_SUITE_P(
    Vault, CrashTest,
    ::testing::Values(CrashCase{"AFewLogins1", 4, 20261217, 43, 120, 3, false},
                      CrashCase{"AFewLogins2", 4, 20261218, 43, 120, 3, false},
                      CrashCase{"AFewLogins3", 4, 20261219, 42, 120, 2, false},
                      CrashCase{"AFewLogins4", 4, 20261220, 42, 120, 2, false},
                      CrashCase{"FiveThousandLogins1", 4999, 20261221, 10, 1500, 1, false},
                      CrashCase{"FiveThousandLogins2", 4999, 20261222, 10, 1500, 1, false},
                      CrashCase{"FiveThousandLogins3", 4999, 20261223, 10, 1500, 1, false},
                      CrashCase{"AFewLoginsThroughALink1", 4, 20261224, 30, 120, 2, true},
                      CrashCase{"AFewLoginsThroughALink2", 4, 20261225, 30, 120, 2, true}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
