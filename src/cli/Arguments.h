#pragma once

#include <QString>
#include <QStringList>
#include <map>
#include <optional>
#include <set>
#include <vector>

// The command line of pellmora-cli: global options, a command, its options and operands.
namespace pellmora::cli {

struct OptionSpec {
    const char* name;      // without the leading "--"
    const char* valueName; // null for a flag
    const char* help;      // translated in the "pellmora-cli" context
};

struct CommandSpec {
    const char* name;
    const char* operands; // as the usage line shows them: "ITEM", "[QUERY]"
    int fewestOperands;
    int mostOperands;
    std::vector<OptionSpec> options;
    const char* summary;
};

// Every command, in the order the help lists them.
const std::vector<CommandSpec>& commands();

struct Arguments {
    std::optional<QString> vault;
    std::optional<QString> passphraseFile;
    bool help = false;    // --help: of the program, or of `command` when one is named
    bool version = false; // --version
    const CommandSpec* command = nullptr;
    QStringList operands;
    std::map<QString, QString> values;
    std::set<QString> flags;

    bool has(const char* flag) const { return flags.count(QString::fromLatin1(flag)) != 0; }
    std::optional<QString> value(const char* option) const;
};

// Reads the arguments after the program's name. Options take their value as the next
// argument or after "=" ("--length 20", "--length=20"); "--" ends the options. The global
// options may stand before or after the command. Throws UsageError.
Arguments parseArguments(const QStringList& arguments);

// The help of the program (no command) or of one command.
QString helpText(const CommandSpec* command);

} // namespace pellmora::cli
