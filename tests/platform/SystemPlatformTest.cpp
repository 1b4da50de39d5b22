#include "platform/Clipboard.h"
#include "platform/UserDefaults.h"
#include "platform/VaultFile.h"
#include "support/DiskFull.h"

#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QMimeData>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>

using namespace pellmora;

namespace {

unsigned modeOf(const QString& path) {
    struct stat status {};
    ::stat(QFile::encodeName(path).constData(), &status);
    return status.st_mode & 0777;
}

TEST(SystemClipboard, CountsEveryChangeOnceAndMarksSecrets) {
    SystemClipboard clipboard;
    QClipboard* system = QGuiApplication::clipboard();
    const std::uint64_t start = clipboard.changeCount();

    clipboard.setSecretText("hunter2");
    QCoreApplication::processEvents();
    EXPECT_EQ(clipboard.changeCount(), start + 1); // our own write, counted once
    EXPECT_EQ(system->text(), "hunter2");
    EXPECT_EQ(system->mimeData()->data("x-kde-passwordManagerHint"), "secret");

    system->setText("another application");
    QCoreApplication::processEvents();
    EXPECT_EQ(clipboard.changeCount(), start + 2);

    clipboard.clear();
    QCoreApplication::processEvents();
    EXPECT_TRUE(system->text().isEmpty());
    EXPECT_GT(clipboard.changeCount(), start + 2);
}

TEST(VaultFile, WritesPrivateFilesInPrivateFolders) {
    QTemporaryDir root;
    const QString path = root.filePath("a/b/vault.json");
    VaultFile::writeAtomically(path, asBytes("first"));
    EXPECT_EQ(modeOf(path), 0600u);
    EXPECT_EQ(modeOf(root.filePath("a")), 0700u);
    EXPECT_EQ(modeOf(root.filePath("a/b")), 0700u);
    EXPECT_TRUE(VaultFile::itemExists(path));
    VaultFile::writeAtomically(path, asBytes("second"));
    EXPECT_EQ(asText(VaultFile::read(path, 100)), "second");
    EXPECT_EQ(VaultFile::read(path, 3).size(), 4u); // at most limit + 1 bytes
    EXPECT_EQ(QDir(root.filePath("a/b")).entryList(QDir::Files | QDir::Hidden).size(),
              1); // no leftovers
}

// What is on the disk at `path`, read past the vault file layer; empty when unreadable.
QByteArray rawBytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

ino_t inodeOf(const QString& path) {
    struct stat status {};
    ::stat(QFile::encodeName(path).constData(), &status);
    return status.st_ino;
}

// A failure at the very path of the old file: the platform error names file and cause, and
// the old bytes stay.
TEST(VaultFile, FailsWithoutTouchingTheOldFile) {
    QTemporaryDir root;
    const QString path = root.filePath("vault/vault.json");
    // An old file larger than one write, with every byte value in it.
    std::string old(70'000, '\0');
    for (std::size_t i = 0; i < old.size(); ++i) {
        old[i] = static_cast<char>(i * 7 % 256);
    }
    VaultFile::writeAtomically(path, asBytes(old));
    const QByteArray before = rawBytes(path);
    ASSERT_EQ(before, QByteArray::fromStdString(old));
    const ino_t inode = inodeOf(path);
    {
        // The save's own writes fail, as on a disk that fills up during the save.
        pellmora::testing::DiskFull full;
        try {
            VaultFile::writeAtomically(path, asBytes(std::string(90'000, 'n')));
            ADD_FAILURE() << "the save reported success on a full disk";
        } catch (const PlatformError& error) {
            EXPECT_STREQ(error.what(), "Could not save \u201Cvault.json\u201D: the disk is full.");
        }
    }
    EXPECT_EQ(inodeOf(path), inode); // the old file was not replaced
    EXPECT_EQ(rawBytes(path), before);
    EXPECT_EQ(asText(VaultFile::read(path, old.size())), old);
    EXPECT_EQ(QDir(root.filePath("vault")).entryList(QDir::Files | QDir::Hidden),
              QStringList{"vault.json"}); // and the half-written one is gone

    const QString blocked = root.filePath("file/vault.json");
    QFile(root.filePath("file")).open(QIODevice::WriteOnly); // a file where a folder should be
    EXPECT_THROW(VaultFile::writeAtomically(blocked, asBytes("new")), PlatformError);
    EXPECT_THROW(VaultFile::read(root.filePath("missing"), 10), PlatformError);
    EXPECT_FALSE(VaultFile::itemExists(root.filePath("missing")));
}

TEST(SettingsUserDefaults, StoresBooleansInTheUsersConfiguration) {
    QTemporaryDir home;
    qputenv("XDG_CONFIG_HOME", home.path().toLocal8Bit());
    SettingsUserDefaults defaults;
    EXPECT_FALSE(defaults.boolValue("biometrics-enabled"));
    defaults.setBool("biometrics-enabled", true);
    EXPECT_TRUE(SettingsUserDefaults().boolValue("biometrics-enabled"));
    EXPECT_TRUE(QFile::exists(home.filePath("Pellmora/Pellmora.conf")));
    defaults.setBool("biometrics-enabled", false);
    EXPECT_FALSE(defaults.boolValue("biometrics-enabled"));
}

} // namespace
