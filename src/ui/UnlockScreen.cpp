/*
 * Shows one form that either creates a vault or unlocks it, depending on whether the store reports
 * an existing vault. The constructor builds the widgets, wires them to the store's change signals
 * and the fields' text signals, then runs refresh once. Every later change also goes through
 * refresh, which recomputes texts, visibility and enabling from the store and the typed text.
 * Pressing the primary button or Enter calls submit, which hands the passphrase to the store and
 * empties the fields.
 */
#include "ui/UnlockScreen.h"

#include "store/VaultStore.h"
#include "ui/Appearance.h"
#include "ui/Controls.h"

#include <QProgressBar>
#include <QVBoxLayout>

namespace pellmora {

UnlockScreen::UnlockScreen(VaultStore& store, QWidget* parent)
    : QWidget(parent)
    , store_(store) {
    // Order matters: connectStore connects to widgets that buildLayout creates, and refresh needs
    // both to set the first state.
    buildLayout();
    connectStore();
    refresh();
}

void UnlockScreen::buildLayout() {
    auto* column = new QWidget(this);
    column->setMaximumWidth(460);
    auto* items = new QVBoxLayout(column);
    items->setSpacing(18);
    items->setContentsMargins(40, 40, 40, 40);

    auto* icon = new QLabel(column);
    icon->setPixmap(appearance::shieldMark(70)); // a 58-point symbol is about 70 pixels tall
    icon->setAlignment(Qt::AlignCenter);
    icon->setAccessibleName(tr("Pellmora"));
    auto* title = controls::label(tr("Pellmora"), column);
    appearance::makeHeading(*title, 2.2, true);
    subtitle_ = controls::label(QString(), column);
    appearance::makeHeading(*subtitle_, 1.4, false);

    passphrase_ = controls::field(tr("Vault passphrase"), column, QLineEdit::Password);
    confirmation_ = controls::field(tr("Confirm passphrase"), column, QLineEdit::Password);
    auto* note = controls::wrapped(
        tr("Use at least 16 characters. There is no password recovery service."), column);
    appearance::makeSecondary(*note, 0.85);

    primary_ = controls::button(QString(), column);
    appearance::makeProminent(*primary_);
    biometric_ = controls::button(tr("Unlock with fingerprint"), column);
    spinner_ = controls::spinner(tr("Working"), column);
    spinner_->setMaximumWidth(120);
    message_ = controls::wrapped(QString(), column);
    appearance::makeAlarming(*message_);

    // The casts give the braced list one element type; these three are centred, while the fields
    // and buttons below take the column's full width.
    for (QWidget* item : {static_cast<QWidget*>(icon), static_cast<QWidget*>(title),
                          static_cast<QWidget*>(subtitle_)}) {
        items->addWidget(item, 0, Qt::AlignHCenter);
    }
    items->addWidget(passphrase_);
    items->addWidget(confirmation_);
    items->addWidget(note);
    items->addWidget(primary_);
    items->addWidget(biometric_);
    items->addWidget(spinner_, 0, Qt::AlignHCenter);
    items->addWidget(message_);

    auto* outer = new QVBoxLayout(this);
    outer->addStretch();
    outer->addWidget(column, 0, Qt::AlignHCenter);
    outer->addStretch();
}

void UnlockScreen::connectStore() {
    // A braced list needs one element type, so these store signals share one signature, and each
    // is connected to refresh.
    for (auto changed :
         {&VaultStore::existsChanged, &VaultStore::busyChanged, &VaultStore::biometricsChanged,
          &VaultStore::biometricReaderChanged, &VaultStore::messageChanged}) {
        connect(&store_, changed, this, &UnlockScreen::refresh);
    }
    // Enabling follows every change of the text, typed or not.
    connect(passphrase_, &QLineEdit::textChanged, this, &UnlockScreen::refresh);
    connect(confirmation_, &QLineEdit::textChanged, this, &UnlockScreen::refresh);
    connect(primary_, &QPushButton::clicked, this, &UnlockScreen::submit);
    for (QLineEdit* field : {passphrase_, confirmation_}) {
        // Enter follows the same enabling rule as the button, so a too-short or unconfirmed
        // passphrase is not sent from the keyboard either.
        controls::onEnter(*field, [this] {
            if (primary_->isEnabled()) {
                submit();
            }
        });
    }
    connect(biometric_, &QPushButton::clicked, this, [this] {
        // The task finishes on its own; the store reports through its fields.
        store_.unlockBiometrically();
    });
}

bool UnlockScreen::createMode() const {
    return !store_.exists();
}

void UnlockScreen::refresh() {
    const bool create = createMode();
    const bool busy = store_.busy();
    controls::setText(*subtitle_,
                      create ? tr("Create your personal vault") : tr("Unlock your personal vault"));
    controls::setText(*primary_, create ? tr("Create personal vault") : tr("Unlock"));
    confirmation_->setVisible(create);
    const QString passphrase = passphrase_->text();
    // For example, in unlock mode a 16-character passphrase enables the button and a 15-character
    // one does not; in create mode the confirmation must also match exactly.
    primary_->setEnabled(!busy && passphrase.size() >= minimumPassphraseLength &&
                         (!create || passphrase == confirmation_->text()));
    // The fingerprint button appears only when biometrics are on, a reader is present and a vault
    // exists, so it never appears in create mode.
    biometric_->setVisible(store_.biometrics() && store_.biometricReader() && store_.exists());
    biometric_->setEnabled(!busy);
    spinner_->setVisible(busy);
    controls::setText(*message_, store_.message());
    // The store signals that it has no message with a null string, which hides the label.
    message_->setVisible(!store_.message().isNull());
}

void UnlockScreen::submit() {
    const QString passphrase = passphrase_->text();
    // During the wait after failed attempts the store refuses and says how long; the typed
    // text stays, so a long passphrase need not be typed again.
    if (store_.unlockWait().count() > 0) {
        // An empty passphrase is passed only so that the store can report the remaining wait; the
        // fields keep their text.
        store_.unlock(QString(), createMode());
        return;
    }
    // The fields are cleared before the handover, so the passphrase does not stay in the widgets;
    // the textChanged signals this fires run refresh and disable the button until new text is
    // typed.
    clearFields();
    // Started here and left to finish on its own: `create` is read as the task runs.
    store_.unlock(passphrase, createMode());
}

void UnlockScreen::focusPassphrase() {
    passphrase_->setFocus(Qt::OtherFocusReason);
}

void UnlockScreen::clearFields() {
    passphrase_->clear();
    confirmation_->clear();
}

} // namespace pellmora
