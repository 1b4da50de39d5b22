/*
 * Builds a widget of one-time codes from a login's notes, one Row per parsed line, kept in rows_
 * in the order of the notes. refresh() reads the replaceable wall clock once per call and
 * recomputes each row's code and seconds left, storing the ungrouped code in Row::current, which
 * the copy buttons, copyFirst and shownCodes read. The constructor fills the grid and creates the
 * one-second timer but leaves it stopped; showEvent refreshes and starts it, and hideEvent stops
 * it.
 */
#include "ui/OneTimeCodes.h"

#include "i18n/Sentences.h"
#include "passwords/OtpauthUri.h"
#include "records/VaultError.h"
#include "store/QtText.h"
#include "ui/Appearance.h"
#include "ui/Controls.h"

#include <QFontDatabase>
#include <QGridLayout>
#include <QTimer>
#include <chrono>

namespace pellmora {

struct OneTimeCodes::Row {
    // Empty when the line could not be parsed; then `left` stays null and `code` points at the
    // malformed sentence.
    std::optional<passwords::OneTimeCodeKey> key;
    QLabel* code = nullptr;
    QLabel* left = nullptr;
    QString current; // the code shown, ungrouped
};

namespace {

// Issuer "Mail" with account "user" gives "Mail (user)"; with one of them empty the other stands
// alone, and with both empty the result is empty, so the heading falls back to "One-time code".
QString keyName(const passwords::OneTimeCodeKey& key) {
    if (!key.issuer.empty() && !key.account.empty()) {
        return qt(key.issuer + " (" + key.account + ")");
    }
    return qt(key.issuer.empty() ? key.account : key.issuer);
}

} // namespace

OneTimeCodes::WallClock& OneTimeCodes::wallClock() {
    // A function-local static, so every widget reads, and may be given, the same clock; the
    // default truncates the system clock to whole seconds.
    static WallClock clock = [] {
        return static_cast<std::int64_t>(std::chrono::duration_cast<std::chrono::seconds>(
                                             std::chrono::system_clock::now().time_since_epoch())
                                             .count());
    };
    return clock;
}

OneTimeCodes::OneTimeCodes(const std::string& notes, std::function<void(const QString&)> copy,
                           QWidget* parent)
    : QWidget(parent)
    , copy_(std::move(copy)) {
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    QFont digits = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    // Scaled by 1.4, so a 10-point system fixed font shows the digits at 14 points.
    digits.setPointSizeF(digits.pointSizeF() * 1.4);
    int line = 0;
    for (passwords::OneTimeCodeLine& read : passwords::oneTimeCodeLines(notes)) {
        auto row = std::make_shared<Row>();
        row->key = std::move(read.key);
        if (!row->key) {
            auto* problem = controls::wrapped(
                tr("Malformed one-time code line: %1").arg(i18n::translated(read.sentence)), this);
            appearance::makeAlarming(*problem);
            // The warning spans all three columns and takes one grid line, since a malformed row
            // has no code line.
            grid->addWidget(problem, line++, 0, 1, 3);
            row->code = problem;
            rows_.push_back(std::move(row));
            continue;
        }
        const QString name = keyName(*row->key);
        auto* heading = controls::label(
            name.isEmpty() ? tr("One-time code") : tr("One-time code for %1").arg(name), this);
        grid->addWidget(heading, line++, 0, 1, 3);
        row->code = controls::label(QString(), this);
        row->code->setFont(digits);
        row->code->setTextInteractionFlags(Qt::TextSelectableByMouse);
        row->left = controls::label(QString(), this);
        auto* copyButton = controls::button(tr("Copy code"), this);
        grid->addWidget(row->code, line, 0);
        grid->addWidget(row->left, line, 1);
        grid->addWidget(copyButton, line++, 2, Qt::AlignRight);
        // The button holds only a weak reference; if the row is gone, or the last refresh failed
        // and left `current` empty, a click copies nothing.
        const std::weak_ptr<Row> held = row;
        connect(copyButton, &QPushButton::clicked, this, [this, held] {
            if (const auto shown = held.lock(); shown && !shown->current.isEmpty()) {
                copy_(shown->current);
            }
        });
        rows_.push_back(std::move(row));
    }
    // The seconds-left column takes the spare width, pushing each Copy code button to the right
    // edge.
    grid->setColumnStretch(1, 1);
    ticker_ = new QTimer(this);
    ticker_->setInterval(1000);
    connect(ticker_, &QTimer::timeout, this, &OneTimeCodes::refresh);
    refresh();
}

void OneTimeCodes::refresh() {
    const std::int64_t now = wallClock()();
    for (const std::shared_ptr<Row>& row : rows_) {
        if (!row->key) {
            continue;
        }
        try {
            row->current = qt(passwords::oneTimeCode(*row->key, now));
            const int left = passwords::secondsLeft(*row->key, now);
            controls::setText(*row->code,
                              qt(passwords::groupedForReading(row->current.toStdString())));
            controls::setText(*row->left, tr("Expires in %n s", nullptr, left));
        } catch (const std::exception& error) {
            // Clearing `current` makes the copy buttons and copyFirst skip this row, and clearing
            // `left` makes shownCodes report only the failure sentence.
            row->current.clear();
            controls::setText(*row->code, tr("No code: %1").arg(i18n::describe(error)));
            row->left->clear();
        }
    }
}

bool OneTimeCodes::copyFirst() {
    for (const std::shared_ptr<Row>& row : rows_) {
        if (row->key && !row->current.isEmpty()) {
            refresh(); // the code of this second, not of the last tick
            copy_(row->current);
            return true;
        }
    }
    return false;
}

QStringList OneTimeCodes::shownCodes() const {
    QStringList shown;
    for (const std::shared_ptr<Row>& row : rows_) {
        // Malformed rows have a null `left` and failed rows an empty one; both report the code
        // label alone.
        shown.append(row->left && !row->left->text().isEmpty()
                         ? row->code->text() + QStringLiteral(" / ") + row->left->text()
                         : row->code->text());
    }
    return shown;
}

void OneTimeCodes::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Refreshed before the timer starts, since the codes were not updated while hidden and may be
    // several periods old.
    refresh();
    ticker_->start();
}

void OneTimeCodes::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    ticker_->stop();
}

} // namespace pellmora
