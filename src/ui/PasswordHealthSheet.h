#pragma once

#include "passwords/PasswordHealth.h"

#include <QDialog>
#include <qcoro/qcorotask.h>

class QLabel;
class QListWidget;
class QProgressBar;
class QPushButton;

namespace pellmora {

class VaultStore;

// "Password health": the logins whose password is weak (scored "Fair" or lower) or used by
// more than one login, each named by its title and user name, never by its password.
// The check runs on the thread pool behind a busy indicator; choosing a login shows it in
// the vault home.
class PasswordHealthSheet final : public QDialog {
    Q_OBJECT
public:
    explicit PasswordHealthSheet(VaultStore& store, QWidget* parent = nullptr);

    bool checking() const { return checking_; }
    QListWidget* findings() const { return findings_; }
    QString summary() const;
    // Shows the login of the current row, as "Show login" does.
    void chooseCurrent();

signals:
    // The user chose the login with this id.
    void chosen(const QString& id);

private:
    QCoro::Task<> check();
    void show(const std::vector<passwords::HealthFinding>& findings);

    VaultStore& store_;
    bool checking_ = false;
    QProgressBar* busy_ = nullptr;
    QLabel* summary_ = nullptr;
    QListWidget* findings_ = nullptr;
    QPushButton* open_ = nullptr;
};

} // namespace pellmora
