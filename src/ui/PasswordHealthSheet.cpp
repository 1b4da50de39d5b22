/*
 * Shows the password health dialog: the constructor builds the heading, summary, spinner, list and
 * buttons, then starts check(), which scores a copy of the store's logins in the background and
 * hands the findings to show(). show() matches each finding by id against the store as it is now
 * and adds one row per login, with the id under Qt::UserRole; chooseCurrent() reads that id,
 * closes the dialog and emits `chosen`. The summary label first holds the checking message, then
 * either the error or the count.
 */
#include "ui/PasswordHealthSheet.h"

#include "background/Background.h"
#include "store/QtText.h"
#include "store/VaultStore.h"
#include "ui/Appearance.h"
#include "ui/Controls.h"

#include <QHBoxLayout>
#include <QListWidget>
#include <QPointer>
#include <QProgressBar>
#include <QVBoxLayout>
#include <unordered_map>

namespace pellmora {

PasswordHealthSheet::PasswordHealthSheet(VaultStore& store, QWidget* parent)
    : QDialog(parent)
    , store_(store) {
    setWindowTitle(tr("Password health"));
    setMinimumSize(520, 420);
    auto* heading = controls::label(tr("Password health"), this);
    appearance::makeHeading(*heading, 1.3, true);
    summary_ = controls::wrapped(tr("Checking your passwords…"), this);
    busy_ = controls::spinner(tr("Checking your passwords…"), this);
    findings_ = new QListWidget(this);
    findings_->setAccessibleName(tr("Logins to change"));
    findings_->setSelectionMode(QAbstractItemView::SingleSelection);
    auto* close = controls::button(tr("Close"), this);
    open_ = controls::button(tr("Show login"), this);
    appearance::makeProminent(*open_);
    open_->setDefault(true);
    // Enabled only while a row is current, through the currentRowChanged connection below; the
    // list starts empty.
    open_->setEnabled(false);
    auto* bar = new QHBoxLayout;
    bar->addWidget(close);
    bar->addStretch();
    bar->addWidget(open_);
    auto* column = new QVBoxLayout(this);
    column->addWidget(heading);
    column->addWidget(summary_);
    column->addWidget(busy_);
    column->addWidget(findings_, 1);
    column->addLayout(bar);

    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    connect(open_, &QPushButton::clicked, this, &PasswordHealthSheet::chooseCurrent);
    connect(findings_, &QListWidget::itemActivated, this, &PasswordHealthSheet::chooseCurrent);
    connect(findings_, &QListWidget::currentRowChanged, this,
            [this](int row) { open_->setEnabled(row >= 0); });
    // The coroutine returns to the constructor at its first co_await, so building the dialog does
    // not wait for the check.
    check();
}

QString PasswordHealthSheet::summary() const {
    return summary_->text();
}

// zxcvbn takes about a second for 5,000 logins: off the window's thread, on a copy.
QCoro::Task<> PasswordHealthSheet::check() {
    // The dialog can be closed and destroyed while the check runs; the guard then becomes null,
    // and nothing after the await touches the freed members.
    QPointer<PasswordHealthSheet> self(this);
    checking_ = true;
    Background<std::vector<passwords::HealthFinding>> checking =
        inBackground([logins = store_.entries()] { return passwords::passwordHealth(logins); });
    Outcome<std::vector<passwords::HealthFinding>> checked = co_await checking;
    if (!self) {
        co_return;
    }
    checking_ = false;
    busy_->hide();
    // On failure the list stays empty and the summary shows the error instead of a count.
    if (!checked.value) {
        controls::setText(*summary_, checked.error);
        co_return;
    }
    show(*checked.value);
}

void PasswordHealthSheet::show(const std::vector<passwords::HealthFinding>& findings) {
    // Findings name logins of the copy taken when the check began, so they are matched by id
    // against the entries as they are now, which also supplies the current title and user name.
    std::unordered_map<std::string, const PasswordEntry*> logins;
    for (const PasswordEntry& entry : store_.entries()) {
        logins.emplace(entry.id, &entry);
    }
    for (const passwords::HealthFinding& finding : findings) {
        const auto found = logins.find(finding.loginId);
        if (found == logins.end()) {
            continue; // deleted while the check ran
        }
        const PasswordEntry& login = *found->second;
        // A password shared by three logins reads "Password used by 3 logins".
        const QString reason =
            finding.problem == passwords::HealthProblem::weak
                ? tr("Weak password")
                : tr("Password used by %n logins", nullptr, static_cast<int>(finding.usedBy));
        const QString name = login.username.empty()
                                 ? qt(login.title)
                                 : tr("%1 (%2)").arg(qt(login.title), qt(login.username));
        auto* row = new QListWidgetItem(tr("%1 \u2014 %2").arg(name, reason), findings_);
        // The id, not the row number, identifies the login, since skipped findings leave rows and
        // findings out of step.
        row->setData(Qt::UserRole, qt(login.id));
    }
    controls::setText(*summary_, findings_->count() == 0
                                     ? tr("No weak or reused passwords.")
                                     : tr("%n problems found. Choose a login to show it.", nullptr,
                                          findings_->count()));
    // Selecting the first row enables Show login, the default button, so it acts on that row at
    // once.
    if (findings_->count() > 0) {
        findings_->setCurrentRow(0);
        findings_->setFocus(Qt::OtherFocusReason);
    }
}

void PasswordHealthSheet::chooseCurrent() {
    QListWidgetItem* row = findings_->currentItem();
    if (!row) {
        return;
    }
    const QString id = row->data(Qt::UserRole).toString();
    // The id is read before closing; the dialog is accepted before `chosen` goes out, so receivers
    // act with the sheet already closed.
    accept();
    emit chosen(id);
}

} // namespace pellmora
