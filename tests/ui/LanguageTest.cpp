// The interface follows the desktop's language: started with LANGUAGE=de the unlock screen
// speaks German, under the C locale English. The program runs twice, as ui_tests (C) and as
// ui_german_tests (LANGUAGE=de); PELLMORA_TEST_LANGUAGE names the language it was started in.
#include "UiFixture.h"
#include "i18n/Sentences.h"
#include "records/VaultError.h"

#include <QLocale>

namespace pellmora::testing {
namespace {

struct Wording {
    QString english;
    QString german;
};

QString expectedLanguage() {
    return qEnvironmentVariable("PELLMORA_TEST_LANGUAGE", QStringLiteral("en"));
}

QString inExpectedLanguage(const Wording& wording) {
    return expectedLanguage() == QLatin1String("de") ? wording.german : wording.english;
}

// The visible labels and buttons of `root` whose text is `text`.
int showing(QWidget* root, const QString& text) {
    int count = 0;
    for (QWidget* widget : root->findChildren<QWidget*>()) {
        const auto* label = qobject_cast<QLabel*>(widget);
        const auto* button = qobject_cast<QAbstractButton*>(widget);
        if (widget->isVisible() &&
            ((label && label->text() == text) || (button && button->text() == text))) {
            ++count;
        }
    }
    return count;
}

class Language : public UiTest {};

TEST_F(Language, TheUnlockScreenSpeaksTheDesktopsLanguage) {
    ASSERT_EQ(QLocale().uiLanguages().first().startsWith(QLatin1String("de")),
              expectedLanguage() == QLatin1String("de"))
        << QLocale().uiLanguages().join(' ').toStdString();
    start();
    createThroughScreen();
    store().lock();
    ASSERT_TRUE(waitUntil([this] { return window->unlockScreen()->isVisible(); }));
    const Wording shown[] = {
        {"Unlock your personal vault", "Ihren persönlichen Tresor entsperren"},
        {"Unlock", "Entsperren"},
        {"Use at least 16 characters. There is no password recovery service.",
         "Verwenden Sie mindestens 16 Zeichen. Es gibt keinen Dienst zur Wiederherstellung des "
         "Passworts."},
    };
    for (const Wording& wording : shown) {
        EXPECT_EQ(showing(window->unlockScreen(), inExpectedLanguage(wording)), 1)
            << inExpectedLanguage(wording).toStdString();
    }
    const QLineEdit* passphrase = field("Vault passphrase");
    ASSERT_NE(passphrase, nullptr);
    EXPECT_EQ(passphrase->placeholderText(),
              inExpectedLanguage({"Vault passphrase", "Passphrase des Tresors"}));

    // A failure of the core reaches the screen in the same language.
    field("Vault passphrase")->setText(QString(20, 'x'));
    click("Unlock");
    const QString refused = inExpectedLanguage(
        {"The passphrase is incorrect or the vault has been changed or damaged.",
         "Die Passphrase ist falsch, oder der Tresor wurde verändert oder beschädigt."});
    EXPECT_TRUE(waitUntil([&] { return showing(window->unlockScreen(), refused) == 1; }))
        << store().message().toStdString();
}

// A sentence with parts: the pattern is translated, then the parts are filled in; a part
// that is itself a marked phrase is translated too, a name is not.
TEST_F(Language, ACoreSentenceIsTranslatedBeforeItsPartsAreFilledIn) {
    const VaultError error(QT_TRANSLATE_NOOP("pellmora::core", "Could not save “%1”: %2."),
                           {"%2-vault.json", "the disk is full"});
    EXPECT_EQ(error.message, "Could not save “%2-vault.json”: the disk is full.");
    EXPECT_EQ(i18n::describe(error),
              inExpectedLanguage({"Could not save “%2-vault.json”: the disk is full.",
                                  "„%2-vault.json“ konnte nicht gespeichert werden: der "
                                  "Datenträger ist voll."}));
}

} // namespace
} // namespace pellmora::testing
