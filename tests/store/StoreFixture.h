#pragma once

#include "i18n/Translations.h"
#include "store/VaultStore.h"
#include "support/MemoryPlatform.h"
#include "support/WaitFor.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThreadPool>
#include <algorithm>
#include <gtest/gtest.h>
#include <memory>
#include <qcoro/qcorotask.h>
#include <string>
#include <vector>

namespace pellmora::testing {

inline const QString otherPassphrase = QStringLiteral("wrong horse battery staple!");

// A store on the in-memory platform, its vault under a private temporary folder.
class StoreTest : public ::testing::Test, protected MemoryPlatform {
protected:
    // The store's texts as the application shows them, English plurals included.
    StoreTest() { i18n::install(*QCoreApplication::instance()); }
    // Work a store left on the pool (reading the keychain, say) uses this platform, which
    // ends with the test. A turn queued behind the test's last one (a merge the file watch
    // asked for) is resumed from the event loop and holds its vault until it has run: a
    // few passes let such a chain end instead of leaving it suspended.
    ~StoreTest() override {
        for (int pass = 0; pass < 3; ++pass) {
            QThreadPool::globalInstance()->waitForDone(60'000);
            QCoreApplication::sendPostedEvents();
            QCoreApplication::processEvents();
        }
    }

    std::unique_ptr<VaultStore> makeStore() {
        return std::make_unique<VaultStore>(storePlatform());
    }

    // A store with a new, unlocked vault.
    std::unique_ptr<VaultStore> createdStore() {
        auto store = makeStore();
        QCoro::waitFor(store->unlock(passphrase, true));
        EXPECT_TRUE(store->unlocked()) << store->message().toStdString();
        return store;
    }

    static void unlock(VaultStore& store, const QString& words = passphrase) {
        QCoro::waitFor(store.unlock(words, false));
    }

    // Another machine's copy of the app: a store on a copy of the vault file, in a data
    // folder of its own named `name`. Tests hand its saves to the vault's file as a sync
    // tool would.
    std::unique_ptr<VaultStore> storeOnACopy(const QString& vault, const QString& name) {
        StorePlatform elsewhere = storePlatform();
        elsewhere.paths.applicationSupport = folder.filePath(name);
        auto other = std::make_unique<VaultStore>(elsewhere);
        EXPECT_TRUE(QDir().mkpath(QFileInfo(other->location()).absolutePath()));
        EXPECT_TRUE(QFile::copy(vault, other->location()));
        unlock(*other);
        EXPECT_TRUE(other->unlocked()) << other->message().toStdString();
        return other;
    }

    static PasswordEntry login(const std::string& title, const std::string& password = "pw") {
        PasswordEntry entry;
        entry.title = title;
        entry.password = password;
        return entry;
    }
};

// The bytes of a file as they are on the disk now; empty when it cannot be read.
inline QByteArray fileBytes(const QString& path) {
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    return file.readAll();
}

// The names beside the vault file: the file itself and the lock file every writer takes
// (left in place, empty) are all an orderly folder holds.
inline const std::string vaultName = "personal-vault.json";
inline const std::string lockName = ".personal-vault.json.lock";

// Every name in the folder of `path`, hidden ones too, sorted.
inline std::vector<std::string> namesBeside(const QString& path) {
    std::vector<std::string> names;
    for (const QString& name :
         QDir(QFileInfo(path).absolutePath())
             .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)) {
        names.push_back(name.toStdString());
    }
    std::sort(names.begin(), names.end());
    return names;
}

inline std::string messageOf(const VaultStore& store) {
    return store.message().toStdString();
}

// The first login the store shows under `title`, or null.
inline const PasswordEntry* titled(const VaultStore& store, const std::string& title) {
    for (const PasswordEntry& entry : store.entries()) {
        if (entry.title == title) {
            return &entry;
        }
    }
    return nullptr;
}

// The message of whatever `action` throws, or "".
template <class Action> std::string thrownBy(Action&& action) {
    try {
        action();
    } catch (const std::exception& error) {
        return error.what();
    }
    return "";
}

} // namespace pellmora::testing
