/*
 * Builds, from a list of logins, a title-sorted order and case-folded copies of each title, user
 * name and category, then answers each search by walking that order. `rebuild` must run before
 * `filtered`, which indexes `folded_` with the positions stored in `order_`; `rebuild` sizes both
 * from the same entries.
 */
#include "ui/LoginIndex.h"

#include "store/QtText.h"

#include <QCollatorSortKey>
#include <algorithm>
#include <numeric>

namespace pellmora {

LoginIndex::LoginIndex(const QLocale& locale)
    : collator_(locale) {
    collator_.setCaseSensitivity(Qt::CaseInsensitive);
    collator_.setNumericMode(true);
}

QLocale LoginIndex::collationLocale() {
    const QLocale system = QLocale::system();
    if (system.language() == QLocale::C) {
        return QLocale(QLocale::English, QLocale::UnitedStates);
    }
    return system;
}

QString LoginIndex::searchForm(const QString& text) {
    return text.normalized(QString::NormalizationForm_C).toCaseFolded();
}

void LoginIndex::rebuild(const std::vector<PasswordEntry>& entries) {
    folded_.clear();
    folded_.reserve(entries.size());
    // Each title's sort key is computed once, so the sort compares prepared keys instead of
    // collating the strings again at every comparison.
    std::vector<QCollatorSortKey> keys;
    keys.reserve(entries.size());
    for (const PasswordEntry& entry : entries) {
        const QString title = qt(entry.title);
        folded_.push_back(
            {searchForm(title), searchForm(qt(entry.username)), searchForm(qt(entry.category))});
        keys.push_back(collator_.sortKey(title));
    }
    order_.resize(entries.size());
    // `order_` starts as 0, 1, …, n-1. The stable sort keeps titles that collate equal in input
    // order, so two "Bank" logins at positions 3 and 7 stay 3 then 7.
    std::iota(order_.begin(), order_.end(), std::size_t{0});
    std::stable_sort(order_.begin(), order_.end(), [&keys](std::size_t a, std::size_t b) {
        return keys[a].compare(keys[b]) < 0;
    });
}

std::vector<std::size_t> LoginIndex::filtered(const QString& search) const {
    if (search.isEmpty()) {
        // An empty search keeps every login, already in list order.
        return order_;
    }
    const QString wanted = searchForm(search);
    std::vector<std::size_t> kept;
    for (const std::size_t position : order_) {
        const Folded& login = folded_[position];
        if (login.title.contains(wanted) || login.username.contains(wanted) ||
            login.category.contains(wanted)) {
            kept.push_back(position);
        }
    }
    return kept;
}

} // namespace pellmora
