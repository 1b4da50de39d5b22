// Every visible text of every screen, rendered offscreen in the light and the dark palette,
// measured against the pixels it is drawn on: the WCAG contrast of the text's strongest
// pixel against the commonest colour of its rectangle (the background) must be 4.5:1 or
// more. Filled buttons, the selected row and the detail pane's one-time code are included.
// The text of every label, button and check box fits its widget: its width (or, wrapped,
// its height at the widget's width) within the rectangle the widget draws it in. The same
// tests run in English and, as the ui_german_tests program, in German, whose sentences are
// longer.
#include "SheetFixture.h"
#include "ui/Appearance.h"
#include "ui/DesktopColorScheme.h"
#include "ui/EntryDetail.h"
#include "ui/EntryEditor.h"
#include "ui/OneTimeCodes.h"
#include "ui/PasswordHealthSheet.h"

#include <QCheckBox>
#include <QDBusVariant>
#include <QHash>
#include <QListWidget>
#include <QPushButton>
#include <QStyleOptionButton>
#include <QTextDocument>
#include <QToolButton>
#include <QtMath>

namespace pellmora::testing {
namespace {

// The contrast of the text in `area` of `image`: its commonest colour is the background, and
// the pixel that stands out most from it is the text (anti-aliased edges lie between).
struct Measured {
    double ratio = 0;
    QColor text;
    QColor background;
};

Measured measuredContrast(const QImage& image, const QRect& area) {
    QHash<QRgb, int> counts;
    const QRect inside = area.intersected(image.rect());
    for (int y = inside.top(); y <= inside.bottom(); ++y) {
        for (int x = inside.left(); x <= inside.right(); ++x) {
            ++counts[image.pixel(x, y)];
        }
    }
    if (counts.isEmpty()) {
        return {};
    }
    QRgb background = counts.constBegin().key();
    for (auto count = counts.constBegin(); count != counts.constEnd(); ++count) {
        if (count.value() > counts.value(background)) {
            background = count.key();
        }
    }
    Measured strongest{1, QColor(background), QColor(background)};
    for (auto count = counts.constBegin(); count != counts.constEnd(); ++count) {
        const double ratio = appearance::contrast(QColor(count.key()), QColor(background));
        if (ratio > strongest.ratio) {
            strongest = {ratio, QColor(count.key()), QColor(background)};
        }
    }
    return strongest;
}

struct Text {
    QString what;
    QRect area; // in the top-level window's coordinates
};

// The rectangles of the visible texts in `top`: labels, buttons (without their frame or
// icon), check boxes (without the box), fields and the rows of lists.
std::vector<Text> textsOf(QWidget* top) {
    std::vector<Text> texts;
    const auto add = [&](QWidget* widget, const QString& text, QRect local) {
        if (!text.trimmed().isEmpty() && local.isValid()) {
            texts.push_back({QString("%1 \"%2\"").arg(widget->metaObject()->className(), text),
                             QRect(widget->mapTo(top, local.topLeft()), local.size())});
        }
    };
    for (QWidget* widget : top->findChildren<QWidget*>()) {
        if (!widget->isVisible() || widget->window() != top || widget->visibleRegion().isEmpty()) {
            continue;
        }
        if (auto* label = qobject_cast<QLabel*>(widget); label && label->pixmap().isNull()) {
            add(label, label->text(), label->contentsRect());
        } else if (auto* box = qobject_cast<QCheckBox*>(widget)) {
            QStyleOptionButton option;
            option.initFrom(box);
            option.text = box->text();
            add(box, box->text(),
                box->style()->subElementRect(QStyle::SE_CheckBoxContents, &option, box));
        } else if (auto* tool = qobject_cast<QToolButton*>(widget)) {
            const int icon = tool->icon().isNull() ? 0 : tool->iconSize().width() + 6;
            add(tool, tool->text(), tool->rect().adjusted(icon + 4, 4, -4, -4));
        } else if (auto* button = qobject_cast<QPushButton*>(widget)) {
            add(button, button->text(), button->rect().adjusted(5, 5, -5, -5));
        } else if (auto* field = qobject_cast<QLineEdit*>(widget)) {
            add(field, field->text().isEmpty() ? field->placeholderText() : field->displayText(),
                field->rect().adjusted(4, 4, -4, -4));
        } else if (auto* list = qobject_cast<QListWidget*>(widget)) {
            for (int row = 0; row < list->count(); ++row) {
                const QRect shown = list->visualItemRect(list->item(row));
                if (list->viewport()->rect().contains(shown)) {
                    add(list->viewport(), list->item(row)->text(), shown);
                }
            }
        }
    }
    return texts;
}

// `text` as drawn: a mnemonic's "&" is not shown, a doubled one shows once.
QString shownText(QString text) {
    text.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
    text.remove(QLatin1Char('&'));
    return text.replace(QLatin1Char('\x01'), QLatin1Char('&'));
}

// The size `label`'s text needs at the width it has: plain text by the font's metrics, rich
// text laid out as a document. Wrapped text takes the width and needs its height.
QSize neededBy(const QLabel& label, const QRect& room) {
    const QFontMetrics metrics = label.fontMetrics();
    const QString text = label.buddy() ? shownText(label.text()) : label.text();
    const bool rich = label.textFormat() == Qt::RichText ||
                      (label.textFormat() == Qt::AutoText && Qt::mightBeRichText(text));
    if (rich) {
        QTextDocument document;
        document.setDefaultFont(label.font());
        document.setDocumentMargin(0);
        document.setHtml(text);
        if (label.wordWrap()) {
            document.setTextWidth(room.width());
            return {room.width(), qCeil(document.size().height())};
        }
        return {qCeil(document.idealWidth()), qCeil(document.size().height())};
    }
    if (label.wordWrap()) {
        return metrics.boundingRect(room, Qt::TextWordWrap | int(label.alignment()), text).size();
    }
    return {metrics.horizontalAdvance(text), metrics.height()};
}

// The labels, buttons and check boxes of `top` whose text does not fit where it is drawn.
QStringList clippedTexts(QWidget* top) {
    QStringList clipped;
    const auto check = [&](QWidget* widget, const QString& text, QSize needed, QRect room) {
        if (needed.width() > room.width() || needed.height() > room.height()) {
            clipped << QString("%1 \"%2\" needs %3×%4, has %5×%6")
                           .arg(widget->metaObject()->className(), text)
                           .arg(needed.width())
                           .arg(needed.height())
                           .arg(room.width())
                           .arg(room.height());
        }
    };
    for (QWidget* widget : top->findChildren<QWidget*>()) {
        if (!widget->isVisible() || widget->window() != top || widget->visibleRegion().isEmpty()) {
            continue;
        }
        if (auto* label = qobject_cast<QLabel*>(widget);
            label && label->pixmap().isNull() && !label->text().trimmed().isEmpty()) {
            const int margin = label->margin();
            const QRect room = label->contentsRect().adjusted(margin, margin, -margin, -margin);
            check(label, label->text(), neededBy(*label, room), room);
        } else if (auto* box = qobject_cast<QCheckBox*>(widget); box && !box->text().isEmpty()) {
            QStyleOptionButton option;
            option.initFrom(box);
            option.text = box->text();
            const QRect room =
                box->style()->subElementRect(QStyle::SE_CheckBoxContents, &option, box);
            const QString shown = shownText(box->text());
            check(box, shown, {box->fontMetrics().horizontalAdvance(shown), 0}, room);
        } else if (auto* button = qobject_cast<QPushButton*>(widget);
                   button && !button->text().isEmpty()) {
            QStyleOptionButton option;
            option.initFrom(button);
            option.text = button->text();
            option.icon = button->icon();
            option.iconSize = button->iconSize();
            const QRect room =
                button->style()->subElementRect(QStyle::SE_PushButtonContents, &option, button);
            const QString shown = shownText(button->text());
            const int icon = button->icon().isNull() ? 0 : button->iconSize().width() + 4;
            check(button, shown, {button->fontMetrics().horizontalAdvance(shown) + icon, 0}, room);
        } else if (auto* tool = qobject_cast<QToolButton*>(widget);
                   tool && !tool->text().isEmpty() &&
                   tool->toolButtonStyle() != Qt::ToolButtonIconOnly) {
            const int icon = tool->icon().isNull() ? 0 : tool->iconSize().width() + 6;
            const QString shown = shownText(tool->text());
            check(tool, shown, {tool->fontMetrics().horizontalAdvance(shown), 0},
                  tool->rect().adjusted(icon + 4, 0, -4, 0));
        }
    }
    return clipped;
}

class Contrast : public SheetTest, public ::testing::WithParamInterface<appearance::Scheme> {
protected:
    Contrast()
        : realClock(OneTimeCodes::wallClock()) {
        OneTimeCodes::wallClock() = [] {
            return std::int64_t(59);
        };
        appearance::apply(*qApp, GetParam());
    }
    ~Contrast() override {
        OneTimeCodes::wallClock() = realClock;
        appearance::apply(*qApp, appearance::Scheme::light);
    }

    // Every text of every window shown now, rendered and measured, and none clipped.
    void measure(const QString& screen) {
        settle();
        int measured = 0;
        for (QWidget* top : QApplication::topLevelWidgets()) {
            if (!top->isVisible()) {
                continue;
            }
            const QStringList clipped = clippedTexts(top);
            EXPECT_TRUE(clipped.isEmpty())
                << screen.toStdString() << ": " << clipped.join("; ").toStdString();
            const QImage image = top->grab().toImage().convertToFormat(QImage::Format_RGB32);
            const qreal ratio = image.devicePixelRatio();
            for (const Text& text : textsOf(top)) {
                const QRect pixels(text.area.topLeft() * ratio, text.area.size() * ratio);
                const Measured found = measuredContrast(image, pixels);
                ++measured;
                EXPECT_GE(found.ratio, appearance::minimumContrast)
                    << screen.toStdString() << ": " << text.what.toStdString() << " at "
                    << found.ratio << ":1, " << found.text.name().toStdString() << " on "
                    << found.background.name().toStdString();
            }
        }
        EXPECT_GT(measured, 3) << screen.toStdString(); // the screen did render its texts
    }

    OneTimeCodes::WallClock realClock;
};

TEST_P(Contrast, EveryTextOfEveryScreenReadsAtFourAndAHalfToOne) {
    start();
    window->resize(900, 640);
    measure("unlock screen");
    createThroughScreen();
    measure("empty home");

    PasswordEntry coded = login("Example", "s3cret-Passw0rd");
    coded.username = "ada@example.org";
    coded.notes = "otpauth://totp/Example:ada?secret=GEZDGNBVGY3TQOJQGEZDGNBVGY3TQOJQ\n"
                  "otpauth://totp/Broken?secret=1\n";
    for (const PasswordEntry& entry : {coded, login("Forum", "password1"), login("Mail", "pw")}) {
        waitOrThrow(store().save(entry));
    }
    home().list()->setCurrentRow(0);
    ASSERT_NE(home().detail(), nullptr);
    ASSERT_NE(home().detail()->codes(), nullptr);
    home().list()->setFocus();
    measure("home with a selected row and a one-time code");

    home().editSelected();
    ASSERT_TRUE(waitUntil([this] { return home().editor() && home().editor()->isVisible(); }));
    home().editor()->generate();
    measure("editor");
    home().editor()->done(QDialog::Rejected);
    ASSERT_TRUE(waitUntil([this] { return home().editor() == nullptr; }));

    openSettings();
    measure("settings sheet");
    settings()->done(QDialog::Rejected);
    ASSERT_TRUE(waitUntil([this] { return settings() == nullptr; }));

    home().openImport();
    ASSERT_TRUE(waitUntil([this] { return importSheet() && importSheet()->isVisible(); }));
    measure("import sheet");
    importSheet()->reject();
    ASSERT_TRUE(waitUntil([this] { return importSheet() == nullptr; }));

    home().openHealth();
    ASSERT_TRUE(
        waitUntil([this] { return home().healthSheet() && !home().healthSheet()->checking(); }));
    measure("password health");
}

INSTANTIATE_TEST_SUITE_P(LightAndDark, Contrast,
                         ::testing::Values(appearance::Scheme::light, appearance::Scheme::dark),
                         [](const auto& info) {
                             return info.param == appearance::Scheme::dark ? "dark" : "light";
                         });

// A switch while running recolours what was made alarming or secondary under the old palette.
TEST(DesktopColorScheme, ASwitchWhileRunningRecoloursStyledTexts) {
    appearance::apply(*qApp, appearance::Scheme::light);
    QWidget parent;
    auto* alarming = new QLabel(QStringLiteral("failed"), &parent);
    auto* secondary = new QLabel(QStringLiteral("footnote"), &parent);
    appearance::makeAlarming(*alarming);
    appearance::makeSecondary(*secondary, 0.9);
    for (const auto scheme : {appearance::Scheme::dark, appearance::Scheme::light}) {
        appearance::apply(*qApp, scheme);
        QApplication::processEvents();
        const QPalette expected = appearance::palette(scheme);
        const QColor window = expected.color(QPalette::Window);
        EXPECT_EQ(parent.palette().color(QPalette::Window), window);
        EXPECT_EQ(alarming->palette().color(QPalette::WindowText), appearance::alarm(window));
        EXPECT_EQ(secondary->palette().color(QPalette::WindowText),
                  expected.color(QPalette::PlaceholderText));
        EXPECT_GE(appearance::contrast(alarming->palette().color(QPalette::WindowText), window),
                  4.5);
    }
}

// The portal's color-scheme values, as Read (nested once more) and ReadOne give them.
TEST(DesktopColorScheme, ReadsThePortalsPreference) {
    using appearance::Scheme;
    struct Case {
        QVariant value;
        std::optional<Scheme> scheme;
    };
    const Case cases[] = {
        {QVariant(1u), Scheme::dark},
        {QVariant(2u), Scheme::light},
        {QVariant(0u), std::nullopt},
        {QVariant(7u), std::nullopt},
        {QVariant::fromValue(QDBusVariant(QVariant(1u))), Scheme::dark},
        {QVariant::fromValue(QDBusVariant(QVariant::fromValue(QDBusVariant(QVariant(2u))))),
         Scheme::light},
        {QVariant(QStringLiteral("dark")), std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(DesktopColorScheme::fromPortalValue(c.value), c.scheme)
            << c.value.toString().toStdString();
    }
}

} // namespace
} // namespace pellmora::testing
