/*
 * Installs the program's compiled catalogues, which live in the resource folder, into the
 * application. It also lists which languages that folder holds, judged by the catalogue file
 * names.
 */
#include "i18n/Translations.h"

#include <QCoreApplication>
#include <QDir>
#include <QLocale>
#include <QTranslator>
#include <memory>

namespace pellmora::i18n {

namespace {

const QString folder = QStringLiteral(":/i18n");
const QString prefix = QStringLiteral("pellmora_");

} // namespace

void install(QCoreApplication& application) {
    // Static, so both translators outlive this call and stay installed. A set `english` means an
    // earlier call already ran, even if its load failed.
    static std::unique_ptr<QTranslator> english;
    static std::unique_ptr<QTranslator> users;
    if (english) {
        return;
    }
    english = std::make_unique<QTranslator>();
    if (english->load(prefix + QStringLiteral("en"), folder)) {
        application.installTranslator(english.get());
    }
    // Installed later, so asked first.
    auto own = std::make_unique<QTranslator>();
    // Loads the catalogue for the system locale from the same folder. It is skipped when it
    // resolves to English, so English is not installed twice.
    if (own->load(QLocale(), QStringLiteral("pellmora"), QStringLiteral("_"), folder) &&
        own->language() != english->language()) {
        users = std::move(own);
        application.installTranslator(users.get());
    }
}

QStringList languages() {
    QStringList found;
    for (const QString& name :
         QDir(folder).entryList({prefix + QStringLiteral("*.qm")}, QDir::Files, QDir::Name)) {
        // For example "pellmora_en.qm" becomes "en": the prefix is dropped, then the three
        // characters of ".qm" are chopped.
        found << name.mid(prefix.size()).chopped(3);
    }
    return found;
}

} // namespace pellmora::i18n
