/*
 * Turns a command-line ITEM into exactly one login, and filters and orders logins for listing.
 * findLogin looks for ids first, ignoring letter case, and tries exact titles only when no id
 * matched. It then refuses several distinct logins and conflicting versions of one. matchingLogins
 * compares NFC, case-folded forms of title, user name and category, then orders the matches with a
 * numeric, case-insensitive title collation.
 */
#include "cli/LoginLookup.h"

#include "cli/Cli.h"
#include "records/VaultError.h"

#include <QCollator>
#include <QLocale>
#include <QStringList>
#include <algorithm>
#include <array>

namespace pellmora::cli {

namespace {

QString text(const std::string& field) {
    return QString::fromStdString(field);
}

QString searchForm(const QString& field) {
    // Composing to NFC before case folding makes a precomposed "é" and "e" plus a combining accent
    // compare equal. An empty query folds to an empty string, which every field contains, so every
    // login matches.
    return field.normalized(QString::NormalizationForm_C).toCaseFolded();
}

// Qt 6.4 ignores numeric mode under the C/POSIX locale, as the window knows: sort as
// American English then.
QCollator titleCollator() {
    const QLocale system = QLocale::system();
    QCollator collator(system.language() == QLocale::C
                           ? QLocale(QLocale::English, QLocale::UnitedStates)
                           : system);
    collator.setNumericMode(true);
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    return collator;
}

} // namespace

const PasswordEntry& findLogin(const std::vector<PasswordEntry>& logins, const QString& item) {
    std::vector<const PasswordEntry*> found;
    for (const PasswordEntry& login : logins) {
        if (text(login.id).compare(item, Qt::CaseInsensitive) == 0) {
            found.push_back(&login);
        }
    }
    if (found.empty()) {
        for (const PasswordEntry& login : logins) {
            // Titles must match exactly, letter case included, unlike ids.
            if (text(login.title) == item) {
                found.push_back(&login);
            }
        }
    }
    if (found.empty()) {
        throw VaultError(utf8(Cli::tr("No login has the id or title “%1”.").arg(item)));
    }
    // Matches that all share one id are versions of the same login. Differing ids mean distinct
    // logins that share a title.
    const bool oneLogin = std::all_of(found.begin(), found.end(), [&](const PasswordEntry* login) {
        return login->id == found.front()->id;
    });
    if (!oneLogin) {
        QStringList ids;
        for (const PasswordEntry* login : found) {
            ids << text(login->id);
        }
        throw VaultError(utf8(Cli::tr("Several logins are titled “%1”: name one by its id (%2).")
                                  .arg(item, ids.join(QStringLiteral(", ")))));
    }
    // Example: two entries both with id "abc" give two matches with oneLogin true, so this throws.
    // A single match falls through and is returned.
    if (found.size() > 1) {
        throw VaultError(utf8(Cli::tr("The login “%1” has versions in conflict: choose one in "
                                      "Pellmora's window first.")
                                  .arg(item)));
    }
    return *found.front();
}

std::vector<const PasswordEntry*> matchingLogins(const std::vector<PasswordEntry>& logins,
                                                 const QString& query) {
    const QString wanted = searchForm(query);
    std::vector<const PasswordEntry*> matching;
    for (const PasswordEntry& login : logins) {
        const std::array<const std::string*, 3> fields = {&login.title, &login.username,
                                                          &login.category};
        const bool matches =
            std::any_of(fields.begin(), fields.end(), [&](const std::string* field) {
                return searchForm(text(*field)).contains(wanted);
            });
        if (matches) {
            matching.push_back(&login);
        }
    }
    const QCollator collator = titleCollator();
    // stable_sort keeps logins whose titles collate equal in their order in the vault.
    std::stable_sort(matching.begin(), matching.end(),
                     [&](const PasswordEntry* left, const PasswordEntry* right) {
                         return collator.compare(text(left->title), text(right->title)) < 0;
                     });
    return matching;
}

} // namespace pellmora::cli
