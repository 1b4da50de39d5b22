/*
 * Dispatches a parsed command line to the function its command names, through a fixed table from
 * each command's name to its function, and returns that function's exit status.
 */
#include "cli/Commands.h"

#include <QString>
#include <map>

namespace pellmora::cli {

int run(const Arguments& arguments) {
    static const std::map<QString, int (*)(const Arguments&)> byName = {
        {QStringLiteral("create"), create},     {QStringLiteral("ls"), list},
        {QStringLiteral("show"), show},         {QStringLiteral("copy"), copy},
        {QStringLiteral("add"), add},           {QStringLiteral("edit"), edit},
        {QStringLiteral("rm"), remove},         {QStringLiteral("generate"), generate},
        {QStringLiteral("totp"), oneTimeCode},  {QStringLiteral("health"), health},
        {QStringLiteral("import"), importFile}, {QStringLiteral("export"), exportFile},
    };
    // The command must not be null here, and a name missing from the table makes at throw
    // std::out_of_range.
    return byName.at(QString::fromLatin1(arguments.command->name))(arguments);
}

} // namespace pellmora::cli
