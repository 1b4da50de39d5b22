/*
 * Parses a command line against one fixed table of commands and their options, and builds the help
 * text from that same table. parseArguments walks the arguments once. The first plain word picks
 * the command and later words become operands. Options are matched against the global list first,
 * then against the chosen command's list, and takeOption stores them. Every misuse throws
 * UsageError through wrongUse, whose message points to the matching --help. Because helpText and
 * optionLines render the same specs, a new entry in table or in an option list changes both
 * parsing and help.
 */
#include "cli/Arguments.h"

#include "cli/Cli.h"
#include "cli/UsageError.h"

#include <algorithm>
#include <functional>

namespace pellmora::cli {

namespace {

// Accepted anywhere on the line. findOption searches this list before the command's own list, so a
// command option with one of these names would never be reached.
const std::vector<OptionSpec> globalOptions = {
    {"vault", "PATH", QT_TRANSLATE_NOOP("Cli", "the vault file (default: the window's vault)")},
    {"passphrase-file", "FILE",
     QT_TRANSLATE_NOOP("Cli", "read the vault passphrase from the first line of FILE, which "
                              "only its owner may read")},
    {"help", nullptr, QT_TRANSLATE_NOOP("Cli", "show this help")},
};

// The login's fields as add and edit take them.
std::vector<OptionSpec> loginOptions(bool editing) {
    // Parsing only checks whether valueName is null: a non-null one makes takeOption demand a
    // value. The text of valueName appears only in help.
    std::vector<OptionSpec> options = {
        {"title", "T", QT_TRANSLATE_NOOP("Cli", "the title")},
        {"username", "U", QT_TRANSLATE_NOOP("Cli", "the user name")},
        {"url", "U", QT_TRANSLATE_NOOP("Cli", "the website")},
        {"category", "C", QT_TRANSLATE_NOOP("Cli", "the category")},
        {"notes", "N", QT_TRANSLATE_NOOP("Cli", "the notes")},
        {"generate", nullptr,
         QT_TRANSLATE_NOOP("Cli", "a new password from the generator instead of standard input")},
    };
    // Only edit gets --password, and it takes no value, so add refuses --password as an unknown
    // option.
    if (editing) {
        options.push_back({"password", nullptr,
                           QT_TRANSLATE_NOOP("Cli", "a new password from standard input (a "
                                                    "prompt without echo on a terminal)")});
    }
    return options;
}

// Each entry gives, in order: the name, operands as help shows them, the fewest and most operands,
// the options and an untranslated summary. Help lists commands in this order. For example, ls with
// 0 to 1 operands accepts "ls" and "ls mail" but refuses two words.
const std::vector<CommandSpec> table = {
    {"create",
     "",
     0,
     0,
     {},
     QT_TRANSLATE_NOOP("Cli", "Creates a new vault (asks twice on a terminal).")},
    {"ls",
     "[QUERY]",
     0,
     1,
     {},
     QT_TRANSLATE_NOOP("Cli", "Lists the logins whose title, user name or category contains "
                              "QUERY: one a line, id, title and user name separated by tabs.")},
    {"show",
     "ITEM",
     1,
     1,
     {{"reveal", nullptr, QT_TRANSLATE_NOOP("Cli", "show the password and one-time code keys")}},
     QT_TRANSLATE_NOOP("Cli", "Shows every field of a login; the password only with --reveal.")},
    {"copy",
     "ITEM",
     1,
     1,
     {{"field", "password|username|url",
       QT_TRANSLATE_NOOP("Cli", "what to copy (default: password)")}},
     QT_TRANSLATE_NOOP("Cli", "Copies a field to the clipboard and clears it after 30 seconds; "
                              "the program runs until then.")},
    {"add", "", 0, 0, loginOptions(false),
     QT_TRANSLATE_NOOP("Cli", "Adds a login and prints its id. The password comes from "
                              "--generate or from standard input.")},
    {"edit", "ITEM", 1, 1, loginOptions(true),
     QT_TRANSLATE_NOOP("Cli", "Changes the fields named; the others stay as they are.")},
    {"rm", "ITEM", 1, 1, {}, QT_TRANSLATE_NOOP("Cli", "Deletes a login.")},
    {"generate",
     "",
     0,
     0,
     {{"length", "N", QT_TRANSLATE_NOOP("Cli", "characters, from 8 to 128 (default: 32)")},
      {"no-symbols", nullptr, QT_TRANSLATE_NOOP("Cli", "letters and digits only")},
      {"no-digits", nullptr, QT_TRANSLATE_NOOP("Cli", "no digits")},
      {"no-lookalikes", nullptr,
       QT_TRANSLATE_NOOP("Cli", "leave out characters that look alike (I l 1 O 0 o | ` ' \")")},
      {"words", "N", QT_TRANSLATE_NOOP("Cli", "a passphrase of N words, from 4 to 10")}},
     QT_TRANSLATE_NOOP("Cli", "Prints a new password as the editor's generator makes it.")},
    {"totp",
     "ITEM",
     1,
     1,
     {},
     QT_TRANSLATE_NOOP("Cli", "Prints the login's current one-time code.")},
    {"health",
     "",
     0,
     0,
     {},
     QT_TRANSLATE_NOOP("Cli", "Lists weak and reused passwords: the reason, the login's id and "
                              "title, one a line.")},
    {"import",
     "FILE",
     1,
     1,
     {{"from", "chromium|firefox|keepassxc|bitwarden-csv|bitwarden-json",
       QT_TRANSLATE_NOOP("Cli", "the app that exported FILE, when the file does not say")}},
     QT_TRANSLATE_NOOP("Cli", "Imports another app's export or an encrypted backup (its "
                              "passphrase is asked on a terminal, else read from standard "
                              "input).")},
    {"export",
     "",
     0,
     0,
     {{"format", "browser-csv|bitwarden-csv|bitwarden-json",
       QT_TRANSLATE_NOOP("Cli", "the export's format")},
      {"out", "FILE", QT_TRANSLATE_NOOP("Cli", "the file to write")}},
     QT_TRANSLATE_NOOP("Cli", "Writes every login in plain text for another app.")},
};

// Specs hold plain char strings; they become QString through Latin-1 to be compared with the
// parsed arguments.
QString latin(const char* text) {
    return QString::fromLatin1(text);
}

// Linear search by exact, case-sensitive name; null when no option has that name.
const OptionSpec* findOption(const std::vector<OptionSpec>& options, const QString& name) {
    const auto found = std::find_if(options.begin(), options.end(), [&](const OptionSpec& option) {
        return latin(option.name) == name;
    });
    return found == options.end() ? nullptr : &*found;
}

// Null for an unknown name, which parseArguments reports as "There is no command".
const CommandSpec* findCommand(const QString& name) {
    const auto found = std::find_if(table.begin(), table.end(), [&](const CommandSpec& command) {
        return latin(command.name) == name;
    });
    return found == table.end() ? nullptr : &*found;
}

// Always throws. The hint names "PROGRAM COMMAND --help" once a command is known and "PROGRAM
// --help" before that.
[[noreturn]] void wrongUse(const QString& sentence, const CommandSpec* command) {
    const QString help =
        command ? QStringLiteral("%1 %2 --help").arg(latin(programName), latin(command->name))
                : QStringLiteral("%1 --help").arg(latin(programName));
    throw UsageError(utf8(Cli::tr("%1 See “%2”.").arg(sentence, help)));
}

// Stores one option of the command line; `next` gives its value when it is not after "=".
void takeOption(Arguments& parsed, const OptionSpec& option, const QString& name,
                std::optional<QString> inlineValue,
                const std::function<std::optional<QString>()>& next) {
    // A flag refuses "=value". Giving it twice just inserts the same name into the set again.
    if (!option.valueName) {
        if (inlineValue) {
            wrongUse(Cli::tr("The option --%1 takes no value.").arg(name), parsed.command);
        }
        parsed.flags.insert(name);
        return;
    }
    // An inline value wins. Otherwise next consumes the following argument even if it starts with
    // "--", so "--title --notes" sets the title to "--notes".
    std::optional<QString> value = inlineValue ? inlineValue : next();
    if (!value) {
        // Reached only when a valued option is the last argument and has no "=".
        wrongUse(Cli::tr("The option --%1 needs a value.").arg(name), parsed.command);
    }
    // vault and passphrase-file have their own fields. Any other value goes into the map, where a
    // repeated option keeps its last value.
    if (name == QLatin1String("vault")) {
        parsed.vault = *value;
    } else if (name == QLatin1String("passphrase-file")) {
        parsed.passphraseFile = *value;
    } else {
        parsed.values[name] = *value;
    }
}

} // namespace

const std::vector<CommandSpec>& commands() {
    return table;
}

// Looks only at valued options; flags are kept in flags, not here.
std::optional<QString> Arguments::value(const char* option) const {
    const auto found = values.find(latin(option));
    return found == values.end() ? std::nullopt : std::optional(found->second);
}

// Returns as soon as the loop ends if help or version was asked for. Otherwise it returns a
// command with an operand count within its bounds, or throws UsageError.
Arguments parseArguments(const QStringList& arguments) {
    Arguments parsed;
    bool optionsEnded = false;
    QStringList words;
    for (qsizetype index = 0; index < arguments.size(); ++index) {
        const QString& argument = arguments[index];
        // A word is anything not starting with "--", so "-" and "-x" are words too; after "--"
        // every argument is a word.
        if (optionsEnded || !argument.startsWith(QLatin1String("--")) ||
            argument == QLatin1String("-")) {
            // Only the first word before "--" names the command. Words after "--" are operands
            // even with no command, which then fails with "Name a command."
            if (!parsed.command && !optionsEnded) {
                parsed.command = findCommand(argument);
                if (!parsed.command) {
                    wrongUse(Cli::tr("There is no command “%1”.").arg(argument), nullptr);
                }
                continue;
            }
            words << argument;
            continue;
        }
        if (argument == QLatin1String("--")) {
            optionsEnded = true;
            continue;
        }
        // "--length=12" gives the name "length" (mid(2, 8 - 2)) and the value "12". "--reveal"
        // gives no inline value, and "--field=" gives an empty one.
        const qsizetype equals = argument.indexOf(QLatin1Char('='));
        const QString name = argument.mid(2, equals < 0 ? -1 : equals - 2);
        const std::optional<QString> inlineValue =
            equals < 0 ? std::nullopt : std::optional(argument.mid(equals + 1));
        // Recognised only before a command. Later, --version is in no option list, so it is
        // refused as unknown.
        if (name == QLatin1String("version") && !parsed.command) {
            parsed.version = true;
            continue;
        }
        // Command options are known only once the command has been read, so "--reveal show X"
        // fails as an unknown option.
        const OptionSpec* option = findOption(globalOptions, name);
        if (!option && parsed.command) {
            option = findOption(parsed.command->options, name);
        }
        if (!option) {
            wrongUse(Cli::tr("There is no option --%1.").arg(name), parsed.command);
        }
        // Never passed to takeOption, so "--help=x" is accepted as plain --help.
        if (name == QLatin1String("help")) {
            parsed.help = true;
            continue;
        }
        // The lambda advances the loop's own index, so a consumed value is not read again as an
        // argument.
        takeOption(parsed, *option, name, inlineValue, [&]() -> std::optional<QString> {
            if (index + 1 >= arguments.size()) {
                return std::nullopt;
            }
            return arguments[++index];
        });
    }
    // Help and version skip the operand checks, so "show --help" works without ITEM.
    if (parsed.help || parsed.version) {
        return parsed;
    }
    if (!parsed.command) {
        wrongUse(Cli::tr("Name a command."), nullptr);
    }
    // For example, "show" with no words gives 0 < 1 and the sentence "The command show needs
    // ITEM."
    if (words.size() < parsed.command->fewestOperands) {
        wrongUse(Cli::tr("The command %1 needs %2.")
                     .arg(latin(parsed.command->name), latin(parsed.command->operands)),
                 parsed.command);
    }
    // "ls a b" gives 2 > 1 and quotes the last word, "b".
    if (words.size() > parsed.command->mostOperands) {
        wrongUse(Cli::tr("Too many arguments: “%1”.").arg(words.last()), parsed.command);
    }
    parsed.operands = words;
    return parsed;
}

namespace {

// Each line has two spaces, "--name", the value name if any, padding to 30 columns, one space and
// the translated help. leftJustified pads without cutting, so "  --field password|username|url"
// (31 characters) gets no padding, only the single space.
QString optionLines(const std::vector<OptionSpec>& options) {
    QString text;
    for (const OptionSpec& option : options) {
        QString left = QStringLiteral("  --") + latin(option.name);
        if (option.valueName) {
            left += QLatin1Char(' ') + latin(option.valueName);
        }
        text +=
            left.leftJustified(30) + QLatin1Char(' ') + Cli::tr(option.help) + QLatin1Char('\n');
    }
    return text;
}

} // namespace

// Summaries and option help are translated here, when shown; the specs themselves hold
// untranslated text.
QString helpText(const CommandSpec* command) {
    const QString program = latin(programName);
    // Per-command help gives a usage line with the command's operands and bracketed options, then
    // its summary, its own options and the global ones.
    if (command) {
        QString usage = QStringLiteral("%1 [--vault PATH] [--passphrase-file FILE] %2")
                            .arg(program, latin(command->name));
        // Commands without operands have an empty string here; testing its first character skips
        // the extra space.
        if (*command->operands) {
            usage += QLatin1Char(' ') + latin(command->operands);
        }
        for (const OptionSpec& option : command->options) {
            usage +=
                QStringLiteral(" [--%1%2]")
                    .arg(latin(option.name),
                         option.valueName ? QLatin1Char(' ') + latin(option.valueName) : QString());
        }
        return Cli::tr("Usage: %1").arg(usage) + QStringLiteral("\n\n") +
               Cli::tr(command->summary) + QStringLiteral("\n\n") + Cli::tr("Options:") +
               QLatin1Char('\n') + optionLines(command->options) + optionLines(globalOptions);
    }
    // General help covers the overall usage, every command with its operands, the global options
    // and the exit statuses.
    QString text =
        Cli::tr("Usage: %1")
            .arg(QStringLiteral("%1 [--vault PATH] [--passphrase-file FILE] COMMAND [ARGS]")
                     .arg(program)) +
        QStringLiteral("\n\n") +
        Cli::tr("Pellmora's vault from the command line. The passphrase is asked on the "
                "terminal, read from --passphrase-file, or read from standard input "
                "when that is not a terminal; never given as an argument.") +
        QStringLiteral("\n\n") + Cli::tr("Commands:") + QLatin1Char('\n');
    // Commands are listed in table order, padded to the same 30 columns as option lines.
    for (const CommandSpec& each : table) {
        QString left = QStringLiteral("  ") + latin(each.name);
        if (*each.operands) {
            left += QLatin1Char(' ') + latin(each.operands);
        }
        text +=
            left.leftJustified(30) + QLatin1Char(' ') + Cli::tr(each.summary) + QLatin1Char('\n');
    }
    text += QLatin1Char('\n') + Cli::tr("Options:") + QLatin1Char('\n') +
            optionLines(globalOptions) + QLatin1Char('\n') +
            Cli::tr("“%1 COMMAND --help” describes a command. Exit status: 0 on "
                    "success, 1 on failure, 2 for wrong usage.")
                .arg(program) +
            QLatin1Char('\n');
    return text;
}

} // namespace pellmora::cli
