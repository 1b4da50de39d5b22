#pragma once

#include "records/PasswordEntry.h"

#include <QCollator>
#include <QLocale>
#include <QString>
#include <vector>

namespace pellmora {

// The vault home's list: which logins a search keeps and in which order they stand.
//
// Search: a login is kept when its title, user name or category contains the search text,
// ignoring case but not accents, with composed and decomposed forms of a character equal
// (both sides are composed, then case-folded). Order: by title as a file browser orders
// names (case-insensitive, digits by value, so "Item 2" comes before "Item 10"), stable.
//
// Everything that depends only on the logins (their folded search forms and the sorted
// order) is computed once in `rebuild`; a keystroke only walks that order and tests
// `contains`, and a subsequence of a stable order is itself the stable order.
class LoginIndex {
public:
    explicit LoginIndex(const QLocale& locale = collationLocale());

    void rebuild(const std::vector<PasswordEntry>& entries);
    // Positions in the entries given to `rebuild`, in list order.
    std::vector<std::size_t> filtered(const QString& search) const;

    // The user's language; en_US under the C/POSIX locale, where Qt's collator would
    // ignore numeric ordering.
    static QLocale collationLocale();
    // The form in which search text and fields are compared.
    static QString searchForm(const QString& text);

private:
    struct Folded {
        QString title;
        QString username;
        QString category;
    };

    QCollator collator_;
    std::vector<Folded> folded_;
    std::vector<std::size_t> order_;
};

} // namespace pellmora
