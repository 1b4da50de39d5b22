#pragma once

#include "store/StoreFixture.h"
#include "ui/MainWindow.h"
#include "ui/PellmoraApp.h"
#include "ui/UnlockScreen.h"
#include "ui/VaultHome.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <chrono>
#include <memory>

namespace pellmora::testing {

// The real application and its screens on the in-memory platform, on the offscreen
// display. Controls are found by their accessible names, as assistive tools find them; the
// tests name them in English, and in another language they are found by its translation.
class UiTest : public StoreTest {
protected:
    UiTest() {
        // The biometric offer is tested on its own; elsewhere it would cover the window.
        defaults.setBool(QStringLiteral("biometric-offer-shown"), true);
    }
    ~UiTest() override {
        delete window.data();
        app.reset();
    }

    void start(std::chrono::milliseconds tick = PellmoraApp::tickInterval,
               SessionEvents* events = nullptr) {
        app = std::make_unique<PellmoraApp>(storePlatform(), events, tick);
        window = app->newWindow();
    }
    VaultStore& store() { return app->store(); }

    // `english` as the screens show it in the user's language: its translation in the first
    // screen's catalogue that has one, or itself.
    static QString shown(const QString& english) {
        static const char* const screens[] = {
            "pellmora::UnlockScreen",         "pellmora::VaultHome",
            "pellmora::MainWindow",           "pellmora::EntryDetail",
            "pellmora::EntryEditor",          "pellmora::GeneratorPanel",
            "pellmora::SettingsSheet",        "pellmora::ImportSheet",
            "pellmora::PasswordHealthSheet",  "pellmora::OneTimeCodes",
            "pellmora::PlainTextExportDialog"};
        const QByteArray source = english.toUtf8();
        for (const char* screen : screens) {
            const QString translated = QCoreApplication::translate(screen, source.constData());
            if (translated != english) {
                return translated;
            }
        }
        return english;
    }

    // The one visible control of type T named `name` in `root` (the window by default).
    template <class T = QWidget> T* control(const QString& name, QWidget* root = nullptr) const {
        T* found = nullptr;
        const QString named = shown(name);
        for (T* candidate : (root ? root : window.data())->findChildren<T*>()) {
            if (candidate->isVisible() && candidate->accessibleName() == named) {
                EXPECT_EQ(found, nullptr) << "two controls named " << name.toStdString();
                found = candidate;
            }
        }
        EXPECT_NE(found, nullptr) << "no visible control named " << name.toStdString();
        return found;
    }
    bool shows(const QString& name, QWidget* root = nullptr) const {
        const QString named = shown(name);
        for (QWidget* candidate : (root ? root : window.data())->findChildren<QWidget*>()) {
            if (candidate->isVisible() && candidate->accessibleName() == named) {
                return true;
            }
        }
        return false;
    }
    QLineEdit* field(const QString& placeholder) const { return control<QLineEdit>(placeholder); }
    QAbstractButton* button(const QString& text, QWidget* root = nullptr) const {
        return control<QAbstractButton>(text, root);
    }
    void click(const QString& text, QWidget* root = nullptr) {
        QAbstractButton* found = button(text, root);
        ASSERT_NE(found, nullptr);
        ASSERT_TRUE(found->isEnabled()) << text.toStdString();
        found->click();
    }

    // Runs the event loop until `condition` holds; fails after ten seconds.
    // Long only when the machine is slow.
    template <class Condition> static bool waitUntil(Condition condition) {
        if (!runEventsUntil(condition, std::chrono::seconds(60))) {
            return false;
        }
        QApplication::processEvents(); // let deferred deletions and repaints run
        return true;
    }
    static void settle(int milliseconds = 50) {
        runEventsFor(std::chrono::milliseconds(milliseconds));
    }

    // Creates the vault through the screen and waits for the vault home.
    void createThroughScreen() {
        field("Vault passphrase")->setText(passphrase);
        field("Confirm passphrase")->setText(passphrase);
        click("Create personal vault");
        ASSERT_TRUE(waitUntil([this] { return window->home() && window->home()->isVisible(); }))
            << store().message().toStdString();
    }

    std::unique_ptr<PellmoraApp> app;
    QPointer<MainWindow> window;
};

} // namespace pellmora::testing
