// Sleep and session switches announced by a mocked logind on a private bus.
#include "platform/SessionEvents.h"

#include "UiFixture.h"
#include "ui/MacEntryEditor.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QProcess>
#include <QSignalSpy>

namespace pellmora::testing {
namespace {

const QString logind = QStringLiteral("org.freedesktop.login1");
const QString managerPath = QStringLiteral("/org/freedesktop/login1");
const QString mockInterface = QStringLiteral("org.freedesktop.DBus.Mock");
const QString sessionPath = QStringLiteral("/org/freedesktop/login1/session/c7");

// The mock's control interface on one object, called with plain messages: a proxy
// object would introspect the mock and keep that cache past the end of the private bus.
struct MockObject {
    QDBusConnection& bus;
    QString path;

    template <class... Arguments> QDBusMessage call(const QString& method, Arguments... arguments) {
        QDBusMessage message = QDBusMessage::createMethodCall(logind, path, mockInterface, method);
        message.setArguments({QVariant(arguments)...});
        return bus.call(message);
    }
};

// A dbus-daemon of our own with python-dbusmock's logind on it; both end with the test.
class MockLogind : public UiTest {
protected:
    void SetUp() override {
        daemon.start(QStringLiteral("dbus-daemon"),
                     {"--session", "--nofork", "--nopidfile", "--print-address=1"});
        ASSERT_TRUE(daemon.waitForReadyRead(10'000)) << "dbus-daemon did not start";
        address = QString::fromUtf8(daemon.readLine()).trimmed();
        bus = std::make_unique<QDBusConnection>(
            QDBusConnection::connectToBus(address, QStringLiteral("mock-logind")));
        ASSERT_TRUE(bus->isConnected());

        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("DBUS_SYSTEM_BUS_ADDRESS",
                           address); // the private bus stands in for the system bus
        mock.setProcessEnvironment(environment);
        mock.start(QStringLiteral("/usr/bin/python3"),
                   {"-m", "dbusmock", "--system", "--template", "logind"});
        ASSERT_TRUE(waitUntil([this] {
            return bus->interface()->isServiceRegistered(logind).value() ||
                   mock.state() == QProcess::NotRunning;
        }));
        ASSERT_EQ(mock.state(), QProcess::Running) << mock.readAllStandardError().toStdString();

        MockObject manager{*bus, managerPath};
        ASSERT_FALSE(manager.call("AddSession", "c7", "seat0", 1000u, "ada", true).type() ==
                     QDBusMessage::ErrorMessage);
        // The template has no GetSessionByPID; ours answers with the session above.
        const QDBusMessage added =
            manager.call("AddMethod", "org.freedesktop.login1.Manager", "GetSessionByPID", "u", "o",
                         QStringLiteral("ret = dbus.ObjectPath('%1')").arg(sessionPath));
        ASSERT_NE(added.type(), QDBusMessage::ErrorMessage) << added.errorMessage().toStdString();
    }
    void TearDown() override {
        app.reset();
        events.reset();
        bus.reset();
        QDBusConnection::disconnectFromBus(QStringLiteral("mock-logind"));
        for (QProcess* process : {&mock, &daemon}) {
            process->terminate();
            if (!process->waitForFinished(5'000)) {
                process->kill();
                process->waitForFinished();
            }
        }
    }

    void startWatched() {
        events = std::make_unique<SessionEvents>(*bus);
        QSignalSpy watching(events.get(), &SessionEvents::watching);
        start(PellmoraMacApp::tickInterval, events.get());
        ASSERT_TRUE(waitUntil([this] { return !events->sessionPath().isEmpty(); }));
        EXPECT_EQ(events->sessionPath(), sessionPath);
        createThroughScreen();
    }

    QProcess daemon;
    QProcess mock;
    QString address;
    std::unique_ptr<QDBusConnection> bus;
    std::unique_ptr<SessionEvents> events;
};

TEST_F(MockLogind, PrepareForSleepLocksAndClosesTheOpenSheet) {
    startWatched();
    click("Add login");
    QPointer<MacEntryEditor> editor;
    ASSERT_TRUE(waitUntil([&] { return (editor = window->home()->editor()) != nullptr; }));

    MockObject manager{*bus, managerPath};
    const QDBusMessage sent = manager.call("EmitSignal", "org.freedesktop.login1.Manager",
                                           "PrepareForSleep", "b", QVariantList{true});
    ASSERT_NE(sent.type(), QDBusMessage::ErrorMessage) << sent.errorMessage().toStdString();
    ASSERT_TRUE(waitUntil([this] { return !store().unlocked() && !window->home(); }));
    EXPECT_TRUE(editor.isNull() || !editor->isVisible());
    EXPECT_TRUE(window->unlockScreen()->isVisible());
}

TEST_F(MockLogind, WakingUpDoesNotLock) {
    startWatched();
    MockObject manager{*bus, managerPath};
    manager.call("EmitSignal", "org.freedesktop.login1.Manager", "PrepareForSleep", "b",
                 QVariantList{false});
    settle(300);
    EXPECT_TRUE(store().unlocked());
}

TEST_F(MockLogind, SessionTurningInactiveLocks) {
    startWatched();
    MockObject session{*bus, sessionPath};
    const QDBusMessage sent = session.call("UpdateProperties", "org.freedesktop.login1.Session",
                                           QVariantMap{{"Active", false}});
    ASSERT_NE(sent.type(), QDBusMessage::ErrorMessage) << sent.errorMessage().toStdString();
    EXPECT_TRUE(waitUntil([this] { return !store().unlocked(); }));
}

TEST_F(MockLogind, NoLogindMeansNoSignalsAndNoHarm) {
    mock.terminate();
    mock.waitForFinished();
    SessionEvents quiet(*bus);
    QSignalSpy sleeping(&quiet, &SessionEvents::sleeping);
    settle(300);
    EXPECT_TRUE(quiet.sessionPath().isEmpty());
    EXPECT_EQ(sleeping.count(), 0);
}

} // namespace
} // namespace pellmora::testing
