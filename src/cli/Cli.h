#pragma once

#include <QCoreApplication>
#include <QString>
#include <string>

namespace pellmora::cli {

// The translation context of pellmora-cli's texts: Cli::tr("…"), and QT_TRANSLATE_NOOP("Cli",
// "…") for the texts of tables, translated with Cli::tr when shown.
class Cli {
    Q_DECLARE_TR_FUNCTIONS(Cli)
};

// What the program calls itself in its messages and help.
inline constexpr const char* programName = "pellmora-cli";

inline std::string utf8(const QString& text) {
    return text.toStdString();
}

} // namespace pellmora::cli
