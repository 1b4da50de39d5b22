/*
 * Offers to merge the conflicting copies a file-sync tool left beside the vault, and reports how
 * the merge went. It listens to the store's count of such copies and to its lock state, and shows
 * at most one question or outcome dialog at a time, on the window as a sheet. `declined_` holds
 * the count the user last refused. A question is asked only when the count grows beyond it, and
 * locking resets it. The merge runs as a coroutine, and `merging_` keeps new questions away until
 * it finishes.
 */
#include "ui/ConflictCopiesOffer.h"

#include "files/ConflictCopies.h"
#include "i18n/Sentences.h"
#include "store/VaultStore.h"
#include "ui/Sheets.h"

#include <QPushButton>

namespace pellmora {

ConflictCopiesOffer::ConflictCopiesOffer(VaultStore& store, QWidget& window,
                                         std::function<bool()> blocked)
    : QObject(&window)
    , store_(store)
    , window_(window)
    , blocked_(std::move(blocked)) {
    connect(&store_, &VaultStore::conflictCopiesChanged, this, &ConflictCopiesOffer::consider);
    connect(&store_, &VaultStore::unlockedChanged, this, [this] {
        if (!store_.unlocked()) {
            declined_ = 0; // a new session asks again
            if (question_) {
                // A question still open when the vault locks is closed with Cancel. Its `finished`
                // handler then sees the store locked and does not record a refusal.
                question_->done(QMessageBox::Cancel);
            }
        }
    });
}

void ConflictCopiesOffer::consider() {
    const int copies = store_.conflictCopies();
    // The user is asked only when there are more copies than the count last refused. For example,
    // after refusing at 2, a third copy asks again, while staying at 2 does not. `blocked_` lets
    // the owner hold the question back.
    if (!store_.unlocked() || copies <= declined_ || merging_ || question_ || outcome_ ||
        blocked_()) {
        return;
    }
    ask(copies);
}

void ConflictCopiesOffer::ask(int copies) {
    question_ =
        new QMessageBox(QMessageBox::Question, tr("Merge conflicting copies?"),
                        tr("%n conflicting copies were found. Merge them?", nullptr, copies),
                        QMessageBox::NoButton, &window_);
    question_->setInformativeText(
        tr("A file-sync tool left them beside the vault. Their changes join this vault; edits "
           "that clash show as conflicts. Merged copies are moved to the “%1” folder beside the "
           "vault, never deleted.")
            .arg(QString::fromUtf8(files::keptCopiesFolder)));
    QPushButton* merging = question_->addButton(tr("Merge"), QMessageBox::AcceptRole);
    QPushButton* later = question_->addButton(tr("Not now"), QMessageBox::RejectRole);
    for (QPushButton* button : {merging, later}) {
        // Each button's accessible name is its visible text.
        button->setAccessibleName(button->text());
    }
    question_->setDefaultButton(merging);
    question_->setEscapeButton(later);
    connect(question_, &QMessageBox::finished, this, [this, merging, copies] {
        // Any answer other than Merge counts as "not now", as long as the vault is still unlocked.
        // That includes Escape and closing the sheet.
        if (question_ && question_->clickedButton() == merging) {
            merge();
        } else if (store_.unlocked()) {
            declined_ = copies;
        }
    });
    sheets::open(*question_);
}

QCoro::Task<> ConflictCopiesOffer::merge() {
    // The window, and this object with it, may be destroyed while the merge is awaited. `self`
    // shows whether touching members is still allowed afterwards.
    QPointer<ConflictCopiesOffer> self(this);
    merging_ = true;
    try {
        QCoro::Task<ConflictCopyMerge> merging = store_.mergeConflictCopies();
        const ConflictCopyMerge report = co_await std::move(merging);
        if (!self) {
            co_return;
        }
        merging_ = false;
        // The copies left unmerged are not asked about again, while new copies still raise a
        // question.
        declined_ = store_.conflictCopies(); // the copies left are not asked about again
        const QString merged =
            tr("%n copies were merged and moved to “%1”.", nullptr, int(report.merged.size()))
                .arg(QString::fromUtf8(files::keptCopiesFolder));
        if (report.left.isEmpty()) {
            tell(QMessageBox::Information, tr("Copies merged"), merged, QString());
        } else {
            // When some copies failed, the failures are the main text. The merged sentence is
            // added as details only if at least one copy did merge.
            tell(QMessageBox::Warning, tr("Some copies were not merged"),
                 report.left.join(QLatin1Char('\n')), report.merged.isEmpty() ? QString() : merged);
        }
    } catch (const std::exception& error) {
        if (!self) {
            co_return;
        }
        merging_ = false;
        // Nothing was written: the copies stay where they are, and the vault as it was.
        tell(QMessageBox::Warning, tr("Copies not merged"), i18n::describe(error), QString());
    }
}

void ConflictCopiesOffer::tell(QMessageBox::Icon icon, const QString& title, const QString& text,
                               const QString& details) {
    // Keeping the outcome dialog in `outcome_` holds back new questions in `consider` while it is
    // on screen.
    outcome_ = new QMessageBox(icon, title, text, QMessageBox::Ok, &window_);
    outcome_->setInformativeText(details);
    outcome_->button(QMessageBox::Ok)->setAccessibleName(tr("OK"));
    sheets::open(*outcome_);
}

} // namespace pellmora
