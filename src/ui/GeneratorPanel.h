#pragma once

#include "passwords/GeneratorOptions.h"

#include <QWidget>

class QCheckBox;
class QComboBox;
class QSpinBox;

namespace pellmora {

class UserDefaults;

// The generator's options in the editor: characters (length 8–128, letters, digits, symbols,
// without look-alike characters) or a passphrase of 4–10 words. The options start as the
// user last chose them and are remembered at every change.
class GeneratorPanel final : public QWidget {
    Q_OBJECT
public:
    // The key under which the options are remembered, in their settings text.
    static const QString settingsKey;

    explicit GeneratorPanel(UserDefaults& defaults, QWidget* parent = nullptr);

    passwords::GeneratorOptions options() const;
    void setOptions(const passwords::GeneratorOptions& options);

    // The options the user defaults hold, or the defaults when they hold none or nonsense.
    static passwords::GeneratorOptions remembered(const UserDefaults& defaults);

signals:
    void optionsChanged();

private:
    void changed();
    void showMode();

    UserDefaults& defaults_;
    QComboBox* mode_ = nullptr;
    QSpinBox* length_ = nullptr;
    QCheckBox* letters_ = nullptr;
    QCheckBox* digits_ = nullptr;
    QComboBox* symbols_ = nullptr;
    QCheckBox* lookAlikes_ = nullptr;
    QSpinBox* words_ = nullptr;
    bool filling_ = false;
};

} // namespace pellmora
