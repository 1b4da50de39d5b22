/*
 * Builds the editor's generator controls, fills them from the options remembered in the user
 * defaults, and turns each later control change into a check, a save and an optionsChanged signal.
 * setOptions writes every control with filling_ set, so the signals this causes are ignored, then
 * shows the controls of the chosen kind. options reads the controls back. Combo boxes map to the
 * mode and to Symbols by item position, so the item order must match those values.
 */
#include "ui/GeneratorPanel.h"

#include "platform/UserDefaults.h"
#include "store/QtText.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>

namespace pellmora {

using passwords::GeneratorMode;
using passwords::GeneratorOptions;
using passwords::Symbols;

const QString GeneratorPanel::settingsKey = QStringLiteral("generatorOptions");

GeneratorPanel::GeneratorPanel(UserDefaults& defaults, QWidget* parent)
    : QWidget(parent)
    , defaults_(defaults) {
    // The template keyword is required because control's type depends on the generic lambda's
    // parameter. Returning the control lets the call wrap each new.
    const auto named = [](auto* control, const QString& name) {
        control->setAccessibleName(name);
        // A spin box's own field takes the focus: it carries the name too, as every field
        // does, as its placeholder.
        for (QLineEdit* inner : control->template findChildren<QLineEdit*>()) {
            inner->setAccessibleName(name);
            inner->setPlaceholderText(name);
        }
        return control;
    };
    mode_ = named(new QComboBox(this), tr("Kind of password"));
    mode_->addItem(tr("Characters"));
    mode_->addItem(tr("Passphrase"));
    length_ = named(new QSpinBox(this), tr("Length"));
    // QSpinBox clamps setValue to this range, so a remembered length outside it shows as the
    // nearest bound.
    length_->setRange(passwords::shortestLength, passwords::longestLength);
    length_->setSuffix(tr(" characters"));
    words_ = named(new QSpinBox(this), tr("Words"));
    words_->setRange(passwords::fewestWords, passwords::mostWords);
    words_->setSuffix(tr(" words"));
    letters_ = new QCheckBox(tr("Letters"), this);
    digits_ = new QCheckBox(tr("Digits"), this);
    symbols_ = named(new QComboBox(this), tr("Symbols"));
    symbols_->addItem(tr("No symbols"));
    symbols_->addItem(tr("Symbols + and /"));
    symbols_->addItem(tr("All symbols"));
    lookAlikes_ = new QCheckBox(tr("Without look-alike characters"), this);
    for (QCheckBox* box : {letters_, digits_, lookAlikes_}) {
        box->setAccessibleName(box->text());
    }

    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->addWidget(mode_, 0, 0);
    grid->addWidget(length_, 0, 1);
    // Shares the cell of length_: showMode shows only one of the two at a time.
    grid->addWidget(words_, 0, 1);
    grid->addWidget(symbols_, 0, 2);
    grid->addWidget(letters_, 1, 0);
    grid->addWidget(digits_, 1, 1);
    // A row of its own: beside the others its text would not fit in every language.
    grid->addWidget(lookAlikes_, 2, 0, 1, 3);

    // Filled before the signals are connected, so building the panel neither saves nor emits.
    setOptions(remembered(defaults_));
    const auto onChange = [this] {
        changed();
    };
    connect(mode_, &QComboBox::currentIndexChanged, this, onChange);
    connect(symbols_, &QComboBox::currentIndexChanged, this, onChange);
    connect(length_, &QSpinBox::valueChanged, this, onChange);
    connect(words_, &QSpinBox::valueChanged, this, onChange);
    for (QCheckBox* box : {letters_, digits_, lookAlikes_}) {
        connect(box, &QCheckBox::toggled, this, onChange);
    }
}

GeneratorOptions GeneratorPanel::remembered(const UserDefaults& defaults) {
    // Missing or unreadable settings text gives a default-constructed GeneratorOptions.
    return passwords::fromSettingsText(defaults.stringValue(settingsKey).toStdString())
        .value_or(GeneratorOptions());
}

GeneratorOptions GeneratorPanel::options() const {
    GeneratorOptions options;
    options.mode =
        mode_->currentIndex() == 1 ? GeneratorMode::passphrase : GeneratorMode::characters;
    options.length = length_->value();
    options.letters = letters_->isChecked();
    options.digits = digits_->isChecked();
    // Index 0, 1, 2 becomes the Symbols value of the same number.
    options.symbols = static_cast<Symbols>(symbols_->currentIndex());
    options.avoidLookAlikes = lookAlikes_->isChecked();
    options.words = words_->value();
    return options;
}

void GeneratorPanel::setOptions(const GeneratorOptions& options) {
    // Without this guard, each setter's signal would reach changed() and save a half-filled set of
    // options.
    filling_ = true;
    mode_->setCurrentIndex(options.mode == GeneratorMode::passphrase ? 1 : 0);
    length_->setValue(options.length);
    letters_->setChecked(options.letters);
    digits_->setChecked(options.digits);
    symbols_->setCurrentIndex(static_cast<int>(options.symbols));
    lookAlikes_->setChecked(options.avoidLookAlikes);
    words_->setValue(options.words);
    filling_ = false;
    // Run here because changed() skipped it while filling.
    showMode();
}

// Remembered only when the generator can make what they ask for; the editor says why not.
void GeneratorPanel::changed() {
    if (filling_) {
        return;
    }
    showMode();
    const GeneratorOptions chosen = options();
    try {
        // Both kinds are checked, as reading them back does: the character options stay
        // remembered beside a passphrase.
        GeneratorOptions other = chosen;
        // Flipping the mode validates the hidden kind too. Thus a passphrase choice beside invalid
        // character options is not saved, and validate throws for either.
        other.mode = chosen.mode == GeneratorMode::passphrase ? GeneratorMode::characters
                                                              : GeneratorMode::passphrase;
        passwords::validate(chosen);
        passwords::validate(other);
        // Reached only when both kinds pass validation.
        defaults_.setString(settingsKey, qt(passwords::toSettingsText(chosen)));
    } catch (const std::exception&) {
        // Not remembered: the last valid choice stays the one a new editor starts with.
    }
    // Emitted even when nothing was saved, so the editor can show why the choice is refused.
    emit optionsChanged();
}

void GeneratorPanel::showMode() {
    const bool words = mode_->currentIndex() == 1;
    words_->setVisible(words);
    for (QWidget* control :
         std::initializer_list<QWidget*>{length_, letters_, digits_, symbols_, lookAlikes_}) {
        control->setVisible(!words);
    }
}

} // namespace pellmora
