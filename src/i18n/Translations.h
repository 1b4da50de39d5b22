#pragma once

#include <QStringList>

class QCoreApplication;

// The catalogues of the interface's texts, compiled into the program from translations/.
namespace pellmora::i18n {

// Installs the English catalogue, which supplies the English plural forms ("1 password",
// "2 passwords"), and on top of it the catalogue of the user's language when the program
// has one. A new language is a new translations/pellmora_<language>.ts file and nothing
// else. Installing twice changes nothing.
void install(QCoreApplication& application);

// The languages whose catalogues the program carries, such as "en".
QStringList languages();

} // namespace pellmora::i18n
