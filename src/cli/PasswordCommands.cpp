// New passwords, one-time codes and the passwords that need changing.
#include "cli/Cli.h"
#include "cli/Commands.h"
#include "cli/LoginLookup.h"
#include "cli/Output.h"
#include "cli/UsageError.h"
#include "cli/VaultSession.h"
#include "i18n/Sentences.h"
#include "passwords/OtpauthUri.h"
#include "passwords/PasswordGenerator.h"
#include "passwords/PasswordHealth.h"
#include "records/VaultError.h"

#include <QDateTime>
#include <unistd.h>

namespace pellmora::cli {

namespace {

// Callers check that the option is present first, since the optional is dereferenced unchecked.
// toInt refuses text like "20x" and values beyond int's range, and either becomes "--length takes
// a whole number." for option "length".
int wholeNumber(const Arguments& arguments, const char* option) {
    bool number = false;
    const int value = arguments.value(option)->toInt(&number);
    if (!number) {
        throw UsageError(
            utf8(Cli::tr("--%1 takes a whole number.").arg(QString::fromLatin1(option))));
    }
    return value;
}

// The editor's generator options with the command's changes.
passwords::GeneratorOptions generatorOptions(const Arguments& arguments) {
    passwords::GeneratorOptions options;
    // --words switches to passphrase mode. Giving --length as well is refused before either number
    // is read.
    if (arguments.value("words")) {
        if (arguments.value("length")) {
            throw UsageError(utf8(Cli::tr("Choose --length or --words, not both.")));
        }
        options.mode = passwords::GeneratorMode::passphrase;
        options.words = wholeNumber(arguments, "words");
    }
    if (arguments.value("length")) {
        options.length = wholeNumber(arguments, "length");
    }
    if (arguments.has("no-symbols")) {
        options.symbols = passwords::Symbols::none;
    }
    if (arguments.has("no-digits")) {
        options.digits = false;
    }
    // Assigned whether or not the flag is given, so the flag's absence sets this field to false.
    options.avoidLookAlikes = arguments.has("no-lookalikes");
    // validate reports a length or word count out of range as a VaultError. It is rethrown as a
    // UsageError with the same translated sentence, so it counts as wrong usage.
    try {
        passwords::validate(options);
    } catch (const VaultError& error) {
        throw UsageError(utf8(i18n::describe(error))); // a length or word count out of range
    }
    return options;
}

} // namespace

int generate(const Arguments& arguments) {
    std::string password = passwords::generatePassword(generatorOptions(arguments));
    printLine(QString::fromStdString(password));
    crypto::wipe(password);
    return 0;
}

// The first one-time code key of the login's notes; a line that cannot give codes says why.
int oneTimeCode(const Arguments& arguments) {
    VaultSession session(arguments);
    session.unlock(false);
    const PasswordEntry& login = findLogin(session.store().entries(), arguments.operands[0]);
    const std::vector<passwords::OneTimeCodeLine> lines = passwords::oneTimeCodeLines(login.notes);
    if (lines.empty()) {
        throw VaultError(utf8(Cli::tr("The login “%1” has no one-time code.")
                                  .arg(QString::fromStdString(login.title))));
    }
    // Lines without a key are skipped, and the first line with one gives the code. Only when no
    // line has a key does the first line's sentence become the error.
    for (const passwords::OneTimeCodeLine& line : lines) {
        if (!line.key) {
            continue;
        }
        const std::int64_t now = QDateTime::currentSecsSinceEpoch();
        QString shown = QString::fromStdString(passwords::oneTimeCode(*line.key, now));
        // The countdown is added only when standard output is a terminal, so piped output holds
        // just the code.
        if (::isatty(STDOUT_FILENO) == 1) {
            shown += QLatin1Char(' ') + Cli::tr("(for %n more second(s))", nullptr,
                                                passwords::secondsLeft(*line.key, now));
        }
        printLine(shown);
        return 0;
    }
    throw VaultError(lines.front().sentence);
}

int health(const Arguments& arguments) {
    VaultSession session(arguments);
    session.unlock(false);
    const std::vector<PasswordEntry>& logins = session.store().entries();
    // Each finding prints as its sentence, login id and title, separated by tabs. The title is
    // found by id and left empty when no login has that id.
    for (const passwords::HealthFinding& finding : passwords::passwordHealth(logins)) {
        const auto login =
            std::find_if(logins.begin(), logins.end(),
                         [&](const PasswordEntry& each) { return each.id == finding.loginId; });
        printLine(i18n::translated(passwords::sentenceOf(finding)) + QLatin1Char('\t') +
                  QString::fromStdString(finding.loginId) + QLatin1Char('\t') +
                  QString::fromStdString(login == logins.end() ? std::string() : login->title));
    }
    return 0;
}

} // namespace pellmora::cli
