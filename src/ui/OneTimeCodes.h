#pragma once

#include <QWidget>
#include <cstdint>
#include <functional>
#include <string>

class QLabel;
class QPushButton;
class QTimer;

namespace pellmora {

// The one-time codes of a login's notes in the detail pane: for each otpauth line, the
// current code in two halves, the seconds it has left and "Copy code"; a line that cannot be
// read is shown as malformed with the reason, never with a code. The codes follow the wall
// clock once a second while the pane is shown, and not at all while it is hidden.
class OneTimeCodes final : public QWidget {
    Q_OBJECT
public:
    // Seconds since 1970 (UTC); tests set a fixed one.
    using WallClock = std::function<std::int64_t()>;
    static WallClock& wallClock();

    // `copy` puts a code on the clipboard (the store's copy for secrets).
    OneTimeCodes(const std::string& notes, std::function<void(const QString&)> copy,
                 QWidget* parent = nullptr);

    bool empty() const { return rows_.empty(); }
    // Copies the first readable code; false when there is none.
    bool copyFirst();
    // What each line shows: "123 456" and "Expires in 12 s", or the malformed sentence.
    QStringList shownCodes() const;
    // Reads the clock again and updates the codes (the timer's work).
    void refresh();

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    struct Row;
    std::vector<std::shared_ptr<Row>> rows_;
    std::function<void(const QString&)> copy_;
    QTimer* ticker_ = nullptr;
};

} // namespace pellmora
