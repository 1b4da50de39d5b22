// Creating the vault and reading and changing its logins.
#include "cli/Await.h"
#include "cli/Cli.h"
#include "cli/Commands.h"
#include "cli/LoginLookup.h"
#include "cli/Output.h"
#include "cli/SecretInput.h"
#include "cli/UsageError.h"
#include "cli/VaultSession.h"
#include "passwords/PasswordGenerator.h"

#include <QRegularExpression>
#include <QStringList>
#include <set>

namespace pellmora::cli {

namespace {

QString text(const std::string& field) {
    return QString::fromStdString(field);
}

// A field as one cell of a tab-separated line: its tabs and line breaks become spaces.
QString cell(const std::string& field) {
    QString value = text(field);
    for (QChar& character : value) {
        if (character.category() == QChar::Other_Control) {
            character = QLatin1Char(' ');
        }
    }
    return value;
}

bool isOneTimeCodeLine(const QString& line) {
    return line.trimmed().startsWith(QLatin1String("otpauth://"), Qt::CaseInsensitive);
}

// Notes as `show` prints them: a one-time code key (an otpauth line) is a secret, shown only
// with --reveal like the password.
QString shownNotes(const std::string& notes, bool reveal) {
    QStringList lines = text(notes).split(QRegularExpression(QStringLiteral("\r\n|\r|\n")));
    if (!reveal) {
        for (QString& line : lines) {
            if (isOneTimeCodeLine(line)) {
                line = Cli::tr("(a one-time code key, hidden: --reveal shows it)");
            }
        }
    }
    return lines.join(QStringLiteral("\n  "));
}

// The login fields that add and edit take from their options; true when any was given.
bool applyFieldOptions(const Arguments& arguments, PasswordEntry& login) {
    const std::pair<const char*, std::string*> fields[] = {
        {"title", &login.title},       {"username", &login.username}, {"url", &login.url},
        {"category", &login.category}, {"notes", &login.notes},
    };
    bool any = false;
    for (const auto& [option, field] : fields) {
        if (const std::optional<QString> value = arguments.value(option)) {
            *field = value->toStdString();
            any = true;
        }
    }
    return any;
}

// The password asked for, as the user gives it: generated, or a line of standard input.
std::string newPassword(const Arguments& arguments) {
    if (arguments.has("generate")) {
        return passwords::generatePassword();
    }
    return readSecret(Cli::tr("Password of the login: "));
}

void save(VaultSession& session, PasswordEntry login) {
    await(session.store().save(std::move(login)));
}

} // namespace

int create(const Arguments& arguments) {
    VaultSession session(arguments);
    session.create();
    printLine(Cli::tr("Created a new vault at “%1”.").arg(session.location()));
    return 0;
}

int list(const Arguments& arguments) {
    VaultSession session(arguments);
    session.unlock(false);
    const QString query = arguments.operands.value(0);
    for (const PasswordEntry* login : matchingLogins(session.store().entries(), query)) {
        printLine(cell(login->id) + QLatin1Char('\t') + cell(login->title) + QLatin1Char('\t') +
                  cell(login->username));
    }
    return 0;
}

int show(const Arguments& arguments) {
    VaultSession session(arguments);
    session.unlock(false);
    const PasswordEntry& login = findLogin(session.store().entries(), arguments.operands[0]);
    const bool reveal = arguments.has("reveal");
    printLine(Cli::tr("Id: %1").arg(text(login.id)));
    printLine(Cli::tr("Title: %1").arg(text(login.title)));
    printLine(Cli::tr("User name: %1").arg(text(login.username)));
    printLine(Cli::tr("Password: %1")
                  .arg(reveal ? text(login.password) : Cli::tr("(hidden: --reveal shows it)")));
    printLine(Cli::tr("Website: %1").arg(text(login.url)));
    printLine(Cli::tr("Category: %1").arg(text(login.category)));
    printLine(Cli::tr("Notes: %1").arg(shownNotes(login.notes, reveal)));
    return 0;
}

int add(const Arguments& arguments) {
    if (!arguments.value("title")) {
        throw UsageError(utf8(Cli::tr("A new login needs a title: --title T.")));
    }
    PasswordEntry login;
    applyFieldOptions(arguments, login);
    VaultSession session(arguments);
    // The password comes from standard input unless generated, and then the passphrase does not.
    session.unlock(!arguments.has("generate"));
    std::string password = newPassword(arguments);
    login.password = password;
    crypto::wipe(password);
    // The history names a new login itself: its id is the one the saved vault shows.
    std::set<std::string> earlier;
    for (const PasswordEntry& existing : session.store().entries()) {
        earlier.insert(existing.id);
    }
    const std::string title = login.title;
    save(session, std::move(login));
    for (const PasswordEntry& saved : session.store().entries()) {
        if (!earlier.count(saved.id) && saved.title == title) {
            printLine(text(saved.id));
        }
    }
    return 0;
}

int edit(const Arguments& arguments) {
    if (arguments.has("generate") && arguments.has("password")) {
        throw UsageError(utf8(Cli::tr("Choose --generate or --password, not both.")));
    }
    const bool newPasswordAsked = arguments.has("generate") || arguments.has("password");
    PasswordEntry unchanged;
    if (!applyFieldOptions(arguments, unchanged) && !newPasswordAsked) {
        throw UsageError(utf8(Cli::tr("Name what to change: --title, --username, --url, "
                                      "--category, --notes, --generate or --password.")));
    }
    VaultSession session(arguments);
    session.unlock(arguments.has("password"));
    PasswordEntry login = findLogin(session.store().entries(), arguments.operands[0]);
    applyFieldOptions(arguments, login);
    if (newPasswordAsked) {
        std::string password = newPassword(arguments);
        login.password = password;
        crypto::wipe(password);
    }
    save(session, std::move(login));
    return 0;
}

int remove(const Arguments& arguments) {
    VaultSession session(arguments);
    session.unlock(false);
    const PasswordEntry login = findLogin(session.store().entries(), arguments.operands[0]);
    await(session.store().deleteEntry(login));
    return 0;
}

} // namespace pellmora::cli
