// The question after an unlock whether to merge the vault's conflicting copies that a
// file-sync tool left beside it, and what the window says once they are merged.
#include "ui/ConflictCopiesOffer.h"

#include "files/ConflictCopies.h"
#include "ui/UiFixture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>

namespace pellmora::testing {
namespace {

const QString laptopCopy =
    QStringLiteral("personal-vault.sync-conflict-20261217-101010-ABCDEFG.json");
const QString phoneCopy = QStringLiteral("personal-vault (conflicted copy 2026-12-17 101010).json");

class ConflictCopiesOfferTest : public UiTest {
protected:
    // A new vault with one login, locked, the fingerprint offer of a new vault answered.
    void lockedVault() {
        start();
        createThroughScreen();
        if (waitUntil([this] { return window->biometricOffer() != nullptr; })) {
            window->biometricOffer()->reject();
        }
        waitOrThrow(store().save(login("Mail")));
        store().lock();
        ASSERT_TRUE(waitUntil([this] { return !store().unlocked(); }));
    }
    // Another machine's vault, the vault's copy with `title` added, left beside it as `name`.
    void leaveCopy(const QString& name, const std::string& title) {
        const QString vault = store().location();
        auto other = storeOnACopy(vault, name);
        waitOrThrow(other->save(login(title)));
        ASSERT_TRUE(QFile::copy(other->location(), beside(name)));
    }
    QString beside(const QString& name) const {
        return QFileInfo(app->store().location()).dir().filePath(name);
    }
    QMessageBox* question() const { return window->conflictCopiesOffer()->question(); }
    QMessageBox* outcome() const { return window->conflictCopiesOffer()->outcome(); }
    bool hasLogin(const std::string& title) {
        for (const PasswordEntry& entry : store().entries()) {
            if (entry.title == title) {
                return true;
            }
        }
        return false;
    }
};

TEST_F(ConflictCopiesOfferTest, AnUnlockAsksAndEnterMergesTheCopiesAndKeepsThemAside) {
    ASSERT_NO_FATAL_FAILURE(lockedVault());
    ASSERT_NO_FATAL_FAILURE(leaveCopy(laptopCopy, "From the laptop"));
    ASSERT_NO_FATAL_FAILURE(leaveCopy(phoneCopy, "From the phone"));

    unlock(store());
    ASSERT_TRUE(waitUntil([this] { return question() != nullptr && question()->isVisible(); }));
    EXPECT_EQ(question()->text(), "2 conflicting copies were found. Merge them?");
    EXPECT_EQ(question()->defaultButton()->text(), "Merge");
    EXPECT_FALSE(hasLogin("From the laptop"));

    QTest::keyClick(question(), Qt::Key_Return);
    ASSERT_TRUE(waitUntil([this] { return outcome() != nullptr && outcome()->isVisible(); }));
    EXPECT_EQ(outcome()->text(), "2 copies were merged and moved to \u201CMerged copies\u201D.");
    EXPECT_TRUE(hasLogin("From the laptop"));
    EXPECT_TRUE(hasLogin("From the phone"));
    const QDir kept(beside(QString::fromUtf8(files::keptCopiesFolder)));
    EXPECT_EQ(kept.entryList(QDir::Files), (QStringList{phoneCopy, laptopCopy}));
    EXPECT_FALSE(QFileInfo::exists(beside(laptopCopy)));
    EXPECT_EQ(store().conflictCopies(), 0);
}

// "Not now" leaves the copies where they are; the session does not ask again about them,
// a new copy asks again, and so does the next unlock.
TEST_F(ConflictCopiesOfferTest, NotNowAsksAgainOnlyForMoreCopiesOrAtTheNextUnlock) {
    ASSERT_NO_FATAL_FAILURE(lockedVault());
    ASSERT_NO_FATAL_FAILURE(leaveCopy(laptopCopy, "From the laptop"));

    unlock(store());
    ASSERT_TRUE(waitUntil([this] { return question() != nullptr && question()->isVisible(); }));
    EXPECT_EQ(question()->text(), "1 conflicting copy was found. Merge it?");
    QTest::keyClick(question(), Qt::Key_Escape);
    ASSERT_TRUE(waitUntil([this] { return question() == nullptr; }));
    EXPECT_TRUE(QFileInfo::exists(beside(laptopCopy)));
    EXPECT_FALSE(hasLogin("From the laptop"));

    // The same count again (the watcher recounts after any change of the folder): no question.
    waitOrThrow(store().save(login("Bank")));
    settle(300);
    EXPECT_EQ(question(), nullptr);

    ASSERT_NO_FATAL_FAILURE(leaveCopy(phoneCopy, "From the phone"));
    waitOrThrow(store().save(login("Shop"))); // the folder changes; the count is taken again
    ASSERT_TRUE(waitUntil([this] { return question() != nullptr && question()->isVisible(); }));
    EXPECT_EQ(question()->text(), "2 conflicting copies were found. Merge them?");
    QTest::keyClick(question(), Qt::Key_Escape);
    ASSERT_TRUE(waitUntil([this] { return question() == nullptr; }));

    store().lock();
    ASSERT_TRUE(waitUntil([this] { return !store().unlocked(); }));
    unlock(store());
    ASSERT_TRUE(waitUntil([this] { return question() != nullptr && question()->isVisible(); }));
}

// A copy this vault's key cannot open is named and left where it is; the others are merged.
TEST_F(ConflictCopiesOfferTest, ACopyThatCannotBeOpenedIsNamedAndLeft) {
    ASSERT_NO_FATAL_FAILURE(lockedVault());
    ASSERT_NO_FATAL_FAILURE(leaveCopy(laptopCopy, "From the laptop"));
    ASSERT_TRUE(QFile::copy(beside(laptopCopy), beside(phoneCopy)));
    {
        // The phone's copy is damaged where the sealed logins are.
        QFile damaged(beside(phoneCopy));
        ASSERT_TRUE(damaged.open(QIODevice::ReadWrite));
        QByteArray bytes = damaged.readAll();
        const qsizetype middle = bytes.size() / 2;
        bytes[middle] = bytes[middle] == 'A' ? 'B' : 'A';
        ASSERT_TRUE(damaged.seek(0));
        ASSERT_EQ(damaged.write(bytes), bytes.size());
    }

    unlock(store());
    ASSERT_TRUE(waitUntil([this] { return question() != nullptr && question()->isVisible(); }));
    question()->defaultButton()->click();
    ASSERT_TRUE(waitUntil([this] { return outcome() != nullptr && outcome()->isVisible(); }));
    EXPECT_EQ(outcome()->icon(), QMessageBox::Warning);
    EXPECT_TRUE(outcome()->text().startsWith(QStringLiteral("\u201C") + phoneCopy))
        << outcome()->text().toStdString();
    EXPECT_EQ(outcome()->informativeText(),
              "1 copy was merged and moved to \u201CMerged copies\u201D.");
    EXPECT_TRUE(hasLogin("From the laptop"));
    EXPECT_TRUE(QFileInfo::exists(beside(phoneCopy)));
    EXPECT_EQ(store().conflictCopies(), 1);

    // The copy left behind is not asked about again in this session.
    outcome()->accept();
    waitOrThrow(store().save(login("Bank")));
    settle(300);
    EXPECT_EQ(question(), nullptr);
}

} // namespace
} // namespace pellmora::testing
