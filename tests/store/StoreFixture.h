#pragma once

#include "i18n/Translations.h"
#include "store/VaultStore.h"
#include "support/MemoryPlatform.h"
#include "support/WaitFor.h"

#include <QCoreApplication>
#include <QFile>
#include <QThreadPool>
#include <gtest/gtest.h>
#include <memory>
#include <qcoro/qcorotask.h>

namespace pellmora::testing {

inline const QString otherPassphrase = QStringLiteral("wrong horse battery staple!");

// A store on the in-memory platform, its vault under a private temporary folder.
class StoreTest : public ::testing::Test, protected MemoryPlatform {
protected:
    // The store's texts as the application shows them, English plurals included.
    StoreTest() { i18n::install(*QCoreApplication::instance()); }
    // Work a store left on the pool (reading the keychain, say) uses this platform, which
    // ends with the test.
    ~StoreTest() override { QThreadPool::globalInstance()->waitForDone(60'000); }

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

inline std::string messageOf(const VaultStore& store) {
    return store.message().toStdString();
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
