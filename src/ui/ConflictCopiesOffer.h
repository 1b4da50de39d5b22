#pragma once

#include <QMessageBox>
#include <QObject>
#include <QPointer>
#include <functional>
#include <qcoro/qcorotask.h>

namespace pellmora {

class VaultStore;

// The question, after an unlock, whether to merge the conflicting copies of the vault that a
// file-sync tool left beside it, and the account of what the merge did. Asked once a session;
// asked again only when more copies turn up than the user last declined.
class ConflictCopiesOffer final : public QObject {
    Q_OBJECT
public:
    // `blocked` tells when another question of the window is open: this one waits for
    // consider() after that one closes.
    ConflictCopiesOffer(VaultStore& store, QWidget& window, std::function<bool()> blocked);

    QMessageBox* question() const { return question_; }
    QMessageBox* outcome() const { return outcome_; }

    // Asks when the vault is unlocked, has copies the user has not declined, and nothing else
    // of the window is asking.
    void consider();

private:
    void ask(int copies);
    QCoro::Task<> merge();
    void tell(QMessageBox::Icon icon, const QString& title, const QString& text,
              const QString& details);

    VaultStore& store_;
    QWidget& window_;
    std::function<bool()> blocked_;
    int declined_ = 0; // copies the user said "Not now" to, this session
    bool merging_ = false;
    QPointer<QMessageBox> question_;
    QPointer<QMessageBox> outcome_;
};

} // namespace pellmora
