// Sleep and session switches announced by a mocked logind on a private bus, and the delay
// inhibitor for sleep held while the vault is unlocked. The mock's Inhibit hands out one end
// of a pipe and drops the inhibitor from ListInhibitors when every copy of that end is
// closed, so the list shows what this process still holds.
#include "platform/SessionEvents.h"

#include "UiFixture.h"
#include "ui/EntryEditor.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QProcess>
#include <QSignalSpy>

namespace pellmora::testing {
namespace {

// logind's well-known names, used here on the private bus that stands in for the system bus.
const QString logind = QStringLiteral("org.freedesktop.login1");
const QString managerPath = QStringLiteral("/org/freedesktop/login1");
const QString managerInterface = QStringLiteral("org.freedesktop.login1.Manager");
const QString mockInterface = QStringLiteral("org.freedesktop.DBus.Mock");
// The session that SetUp adds and that the added GetSessionByPID returns.
const QString sessionPath = QStringLiteral("/org/freedesktop/login1/session/c7");

// The mock's control interface on one object, called with plain messages: a proxy
// object would introspect the mock and keep that cache past the end of the private bus.
struct MockObject {
    QDBusConnection& bus;
    QString path;

    // Wraps each argument in a QVariant, keeping their order. The call blocks until the mock
    // replies, and a D-Bus error comes back as an ErrorMessage, not as an exception.
    template <class... Arguments> QDBusMessage call(const QString& method, Arguments... arguments) {
        QDBusMessage message = QDBusMessage::createMethodCall(logind, path, mockInterface, method);
        message.setArguments({QVariant(arguments)...});
        return bus.call(message);
    }
};

// A dbus-daemon of our own with python-dbusmock's logind on it; both end with the test.
class MockLogind : public UiTest {
protected:
    // The order matters. The daemon prints its address, a connection named mock-logind opens to
    // it, and only then does dbusmock start with DBUS_SYSTEM_BUS_ADDRESS pointing there, so its
    // --system logind lands on the private bus.
    void SetUp() override {
        daemon.start(QStringLiteral("dbus-daemon"),
                     {"--session", "--nofork", "--nopidfile", "--print-address=1"});
        // With --print-address=1 the first line on stdout is the bus address; the wait lasts up to
        // 10 s.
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
        // Stops waiting either when logind's name is registered or when the mock has exited. A
        // mock that fails to start then fails here at once and shows its stderr, instead of
        // running into a timeout.
        ASSERT_TRUE(waitUntil([this] {
            return bus->interface()->isServiceRegistered(logind).value() ||
                   mock.state() == QProcess::NotRunning;
        }));
        ASSERT_EQ(mock.state(), QProcess::Running) << mock.readAllStandardError().toStdString();

        MockObject manager{*bus, managerPath};
        // Adds session c7 on seat0 for uid 1000 and marks it active.
        ASSERT_FALSE(manager.call("AddSession", "c7", "seat0", 1000u, "ada", true).type() ==
                     QDBusMessage::ErrorMessage);
        // The template has no GetSessionByPID; ours answers with the session above.
        const QDBusMessage added =
            manager.call("AddMethod", "org.freedesktop.login1.Manager", "GetSessionByPID", "u", "o",
                         QStringLiteral("ret = dbus.ObjectPath('%1')").arg(sessionPath));
        ASSERT_NE(added.type(), QDBusMessage::ErrorMessage) << added.errorMessage().toStdString();
    }
    // Tears down users before their resources: the app and SessionEvents go before the bus they
    // talk to, then the named connection is dropped. Each process then gets 5 s after terminate
    // before it is killed.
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

    // SessionEvents runs on the private bus and is handed to the app together with the normal tick
    // interval. Setup waits until it has resolved its session path through GetSessionByPID. With
    // create false the vault stays locked and uncreated.
    void startWatched(bool create = true) {
        events = std::make_unique<SessionEvents>(*bus);
        QSignalSpy watching(events.get(), &SessionEvents::watching);
        start(PellmoraApp::tickInterval, events.get());
        ASSERT_TRUE(waitUntil([this] { return !events->sessionPath().isEmpty(); }));
        EXPECT_EQ(events->sessionPath(), sessionPath);
        if (create) {
            createThroughScreen();
        }
    }

    // Makes the mock emit PrepareForSleep: true as the system goes to sleep, false on waking.
    void prepareForSleep(bool starting) {
        MockObject manager{*bus, managerPath};
        const QDBusMessage sent = manager.call("EmitSignal", managerInterface, "PrepareForSleep",
                                               "b", QVariantList{starting});
        ASSERT_NE(sent.type(), QDBusMessage::ErrorMessage) << sent.errorMessage().toStdString();
    }

    bool lockedScreenShown() {
        return waitUntil([this] {
            return !store().unlocked() && window->unlockScreen()->isVisible() && !window->home();
        });
    }
    void unlockThroughScreen() {
        field("Vault passphrase")->setText(passphrase);
        click("Unlock");
        ASSERT_TRUE(waitUntil([this] { return window->home() && window->home()->isVisible(); }))
            << store().message().toStdString();
    }

    // logind's own list: "what who mode" of every inhibitor still held.
    QStringList inhibitors() {
        // ListInhibitors answers with an array of (what, who, why, mode, uid, pid) structures.
        // Only what, who and mode are kept, joined by spaces, for example "sleep Pellmora delay".
        // A non-reply records a test failure and returns an empty list.
        const QDBusMessage reply = bus->call(QDBusMessage::createMethodCall(
            logind, managerPath, managerInterface, QStringLiteral("ListInhibitors")));
        QStringList held;
        if (reply.type() != QDBusMessage::ReplyMessage) {
            ADD_FAILURE() << reply.errorMessage().toStdString();
            return held;
        }
        const auto list = reply.arguments().value(0).value<QDBusArgument>();
        list.beginArray();
        while (!list.atEnd()) {
            QString what, who, why, mode;
            quint32 uid = 0, pid = 0;
            list.beginStructure();
            list >> what >> who >> why >> mode >> uid >> pid;
            list.endStructure();
            held << QStringList{what, who, mode}.join(' ');
        }
        list.endArray();
        return held;
    }
    // How many times the mock's Manager method was called.
    int callsOf(const QString& method) {
        MockObject manager{*bus, managerPath};
        // GetMethodCalls answers with an array of (timestamp, arguments) pairs. Only the pairs are
        // counted; -1 marks a failed query.
        const QDBusMessage reply = manager.call("GetMethodCalls", method);
        if (reply.type() != QDBusMessage::ReplyMessage) {
            ADD_FAILURE() << reply.errorMessage().toStdString();
            return -1;
        }
        const auto calls = reply.arguments().value(0).value<QDBusArgument>();
        int count = 0;
        calls.beginArray();
        while (!calls.atEnd()) {
            quint64 time = 0;
            QVariantList arguments;
            calls.beginStructure();
            calls >> time >> arguments;
            calls.endStructure();
            ++count;
        }
        calls.endArray();
        return count;
    }
    // The one delay inhibitor for sleep, held by this process and listed by logind.
    bool holdsSleepDelay() {
        // Both sides must agree: SessionEvents reports the inhibitor as held, and logind lists
        // exactly that one entry.
        return waitUntil([this] {
            return events->sleepInhibitor().held() &&
                   inhibitors() == QStringList{"sleep Pellmora delay"};
        });
    }
    bool holdsNothing() {
        // The mock drops an entry only once every copy of its pipe end is closed, so an empty list
        // shows this process has let go of it.
        return waitUntil(
            [this] { return !events->sleepInhibitor().held() && inhibitors().isEmpty(); });
    }

    QProcess daemon;
    QProcess mock;
    QString address;
    // Held by pointer so TearDown can destroy the connection before it disconnects the named bus.
    std::unique_ptr<QDBusConnection> bus;
    std::unique_ptr<SessionEvents> events;
};

TEST_F(MockLogind, PrepareForSleepLocksAndClosesTheOpenSheet) {
    startWatched();
    click("Add login");
    QPointer<EntryEditor> editor;
    // Keeps a QPointer to the editor sheet so the test can tell whether the lock deleted it or
    // only hid it.
    ASSERT_TRUE(waitUntil([&] { return (editor = window->home()->editor()) != nullptr; }));

    MockObject manager{*bus, managerPath};
    const QDBusMessage sent = manager.call("EmitSignal", "org.freedesktop.login1.Manager",
                                           "PrepareForSleep", "b", QVariantList{true});
    ASSERT_NE(sent.type(), QDBusMessage::ErrorMessage) << sent.errorMessage().toStdString();
    // The sleep signal alone must lock the vault and remove the home view.
    ASSERT_TRUE(waitUntil([this] { return !store().unlocked() && !window->home(); }));
    EXPECT_TRUE(editor.isNull() || !editor->isVisible());
    EXPECT_TRUE(window->unlockScreen()->isVisible());
}

TEST_F(MockLogind, AnUnlockedVaultDelaysSleepAndALockedOneNever) {
    // The vault starts locked, so no inhibitor may be taken until one is created.
    startWatched(false);
    settle(300);
    EXPECT_TRUE(holdsNothing()); // locked from the start
    createThroughScreen();
    EXPECT_TRUE(holdsSleepDelay());
    // Each lock releases the inhibitor, whether it comes from the toolbar or directly from the
    // store, and each unlock takes a fresh one.
    click("Lock");
    EXPECT_TRUE(holdsNothing());
    unlockThroughScreen();
    EXPECT_TRUE(holdsSleepDelay());
    store().lock();
    EXPECT_TRUE(holdsNothing());
    unlockThroughScreen();
    EXPECT_TRUE(holdsSleepDelay());
}

TEST_F(MockLogind, SleepLocksToTheEndBeforeTheInhibitorIsReleased) {
    startWatched();
    waitOrThrow(store().save(login("Mail")));
    ASSERT_EQ(store().entries().size(), 1u);
    store().copy(QStringLiteral("copied secret"));
    ASSERT_EQ(clipboard.text(), "copied secret");
    ASSERT_TRUE(holdsSleepDelay());

    // When the store publishes the lock, logind still lists the inhibitor; when the
    // inhibitor goes, the lock has finished: logins gone, clipboard cleared.
    std::optional<bool> heldAtLock;
    std::string listedAtLock;
    // Runs when the store publishes that it is locked, and records whether the inhibitor was still
    // held at that moment.
    QObject::connect(&store(), &VaultStore::unlockedChanged, &store(), [&] {
        if (!store().unlocked()) {
            heldAtLock = events->sleepInhibitor().held();
            listedAtLock = inhibitors().join(", ").toStdString();
        }
    });
    std::optional<bool> unlockedAtRelease;
    std::size_t loginsAtRelease = 0;
    std::string clipboardAtRelease = "(not released)";
    const SleepInhibitor& inhibitor = events->sleepInhibitor();
    // Runs on release and records what the store and the clipboard looked like at that moment.
    QObject::connect(&inhibitor, &SleepInhibitor::heldChanged, &store(), [&](bool held) {
        if (!held) {
            unlockedAtRelease = store().unlocked();
            loginsAtRelease = store().entries().size();
            clipboardAtRelease = clipboard.text().toStdString();
        }
    });

    prepareForSleep(true);
    ASSERT_TRUE(holdsNothing());
    EXPECT_EQ(heldAtLock, true);
    EXPECT_EQ(listedAtLock, "sleep Pellmora delay");
    // Together these show the release came after the lock had finished: the vault locked, no
    // logins and an empty clipboard.
    EXPECT_EQ(unlockedAtRelease, false);
    EXPECT_EQ(loginsAtRelease, 0u);
    EXPECT_EQ(clipboardAtRelease, "");
    EXPECT_TRUE(lockedScreenShown());

    // Waking up with the vault locked takes nothing.
    prepareForSleep(false);
    settle(300);
    EXPECT_TRUE(holdsNothing());
}

TEST_F(MockLogind, UnlockingWhileSleepIsPreparedDelaysTheNextSleepAfterWaking) {
    startWatched();
    ASSERT_TRUE(holdsSleepDelay());
    prepareForSleep(true);
    ASSERT_TRUE(holdsNothing());
    ASSERT_TRUE(waitUntil([this] { return !window->home(); }));

    // Unlocked before the system went down: the sleep under way is not delayed again...
    unlockThroughScreen();
    settle(300);
    EXPECT_TRUE(holdsNothing());
    // ...the next one is, from the wake-up on.
    prepareForSleep(false);
    // The wake signal takes the inhibitor back for the next sleep.
    EXPECT_TRUE(holdsSleepDelay());
    EXPECT_TRUE(store().unlocked());
}

TEST_F(MockLogind, AnInhibitorThatArrivesAfterTheLockIsClosed) {
    // No app here: SessionEvents is driven directly through delaySleep.
    events = std::make_unique<SessionEvents>(*bus);
    QSignalSpy held(&events->sleepInhibitor(), &SleepInhibitor::heldChanged);
    events->delaySleep(true);
    events->delaySleep(false); // locked again before logind answered
    // The two calls made exactly one Inhibit request. Its late answer is closed without ever
    // reporting the inhibitor as held, so heldChanged never fires.
    ASSERT_TRUE(waitUntil([this] { return callsOf("Inhibit") == 1; }));
    settle(300);
    EXPECT_TRUE(holdsNothing());
    EXPECT_EQ(held.count(), 0);

    events->delaySleep(true); // and the next unlock still takes one
    EXPECT_TRUE(holdsSleepDelay());
    // The next unlock makes a second Inhibit request.
    EXPECT_EQ(callsOf("Inhibit"), 2);
}

TEST_F(MockLogind, ARefusedInhibitorChangesNothingElse) {
    MockObject manager{*bus, managerPath};
    // Replaces Inhibit before the app starts, so the first unlock's request is refused with
    // AccessDenied.
    const QDBusMessage refusing =
        manager.call("AddMethod", managerInterface, "Inhibit", "ssss", "h",
                     "raise dbus.exceptions.DBusException('Access denied', "
                     "name='org.freedesktop.DBus.Error.AccessDenied')");
    ASSERT_NE(refusing.type(), QDBusMessage::ErrorMessage) << refusing.errorMessage().toStdString();
    startWatched();
    ASSERT_TRUE(waitUntil([this] { return callsOf("Inhibit") == 1; }));
    settle(300);
    EXPECT_FALSE(events->sleepInhibitor().held());
    EXPECT_TRUE(inhibitors().isEmpty());
    prepareForSleep(true);
    // Sleep still locks the vault even though no inhibitor was ever held.
    EXPECT_TRUE(lockedScreenShown());
}

TEST_F(MockLogind, WakingUpDoesNotLock) {
    startWatched();
    MockObject manager{*bus, managerPath};
    // Only a wake signal is sent, with no sleep signal before it.
    manager.call("EmitSignal", "org.freedesktop.login1.Manager", "PrepareForSleep", "b",
                 QVariantList{false});
    settle(300);
    EXPECT_TRUE(store().unlocked());
}

TEST_F(MockLogind, SessionTurningInactiveLocks) {
    startWatched();
    MockObject session{*bus, sessionPath};
    // Sets the session's Active property to false through the mock's control interface.
    const QDBusMessage sent = session.call("UpdateProperties", "org.freedesktop.login1.Session",
                                           QVariantMap{{"Active", false}});
    ASSERT_NE(sent.type(), QDBusMessage::ErrorMessage) << sent.errorMessage().toStdString();
    EXPECT_TRUE(waitUntil([this] { return !store().unlocked(); }));
}

TEST_F(MockLogind, NoLogindMeansNoSignalsAndNoHarm) {
    // The mock is stopped before SessionEvents is built, so logind's name is no longer on the bus.
    mock.terminate();
    mock.waitForFinished();
    SessionEvents quiet(*bus);
    QSignalSpy sleeping(&quiet, &SessionEvents::sleeping);
    QSignalSpy held(&quiet.sleepInhibitor(), &SleepInhibitor::heldChanged);
    quiet.delaySleep(true);
    settle(300);
    EXPECT_TRUE(quiet.sessionPath().isEmpty());
    EXPECT_EQ(sleeping.count(), 0);
    EXPECT_EQ(held.count(), 0);
    // Asks to release an inhibitor that was never taken.
    quiet.delaySleep(false);
}

} // namespace
} // namespace pellmora::testing
