/*
 * Keeps to one running instance per session over the D-Bus session bus. At start, the caller uses
 * `claim` to try to take the well-known name. If it gets it, `serve` exports an adaptor that
 * passes Activate and Open calls on to `PellmoraApp`. If the name is taken, `forward` sends this
 * process's files, as absolute file URLs, to the holder. Every bus failure reports as `NoBus` or
 * `false` rather than throwing.
 */
#include "ui/ApplicationBus.h"

#include "BuildSettings.h"
#include "ui/PellmoraApp.h"

#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDir>
#include <QUrl>

namespace pellmora {

namespace applicationBus {

namespace {

const QString interfaceName = QStringLiteral("org.freedesktop.Application");

} // namespace

QString serviceName() {
    return QString::fromUtf8(build::bundleIdentifier);
}

QString objectPath() {
    // D-Bus object path elements allow only letters, digits and underscores. So dots become
    // slashes and hyphens become underscores: "org.example.my-app" gives "/org/example/my_app".
    QString path = QLatin1Char('/') + serviceName();
    path.replace(QLatin1Char('.'), QLatin1Char('/'));
    path.replace(QLatin1Char('-'), QLatin1Char('_'));
    return path;
}

QStringList openedFiles(const QStringList& arguments) {
    QStringList files;
    // The loop starts at 1 to skip the program's own path. Any argument beginning with '-', a lone
    // "-" included, is dropped as an option.
    for (qsizetype index = 1; index < arguments.size(); ++index) {
        if (!arguments[index].startsWith(QLatin1Char('-'))) {
            files << arguments[index];
        }
    }
    return files;
}

QString portableAddress(const QString& file) {
    // The "file:" prefix is matched case-insensitively. A relative path is resolved against this
    // process's working folder now, because the receiving instance may be running in another
    // folder.
    if (file.startsWith(QStringLiteral("file:"), Qt::CaseInsensitive)) {
        return file;
    }
    return QUrl::fromLocalFile(QDir::current().absoluteFilePath(file)).toString(QUrl::FullyEncoded);
}

Claim claim(QDBusConnection bus) {
    if (!bus.isConnected() || !bus.interface()) {
        return Claim::NoBus;
    }
    const QDBusReply<QDBusConnectionInterface::RegisterServiceReply> reply =
        bus.interface()->registerService(serviceName(), QDBusConnectionInterface::DontQueueService,
                                         QDBusConnectionInterface::DontAllowReplacement);
    if (!reply.isValid()) {
        return Claim::NoBus;
    }
    // Any answer other than `ServiceRegistered`, such as `ServiceNotRegistered`, means another
    // process holds the name.
    return reply.value() == QDBusConnectionInterface::ServiceRegistered ? Claim::Owned
                                                                        : Claim::Taken;
}

bool runningElsewhere(QDBusConnection bus) {
    if (!bus.isConnected() || !bus.interface()) {
        return false;
    }
    const QDBusReply<bool> taken = bus.interface()->isServiceRegistered(serviceName());
    // A failed query counts as "not running".
    return taken.isValid() && taken.value();
}

bool forward(QDBusConnection bus, const QStringList& files) {
    QDBusMessage call = QDBusMessage::createMethodCall(serviceName(), objectPath(), interfaceName,
                                                       files.isEmpty() ? QStringLiteral("Activate")
                                                                       : QStringLiteral("Open"));
    QStringList addresses;
    for (const QString& file : files) {
        addresses << portableAddress(file);
    }
    if (files.isEmpty()) {
        // Activate takes only the platform-data dictionary, while Open takes the address list
        // first. Sending a different argument list would fail the call's signature.
        call << QVariantMap();
    } else {
        call << addresses << QVariantMap();
    }
    // This is a blocking call. An error reply or a timeout gives false.
    return bus.call(call).type() == QDBusMessage::ReplyMessage;
}

bool serve(QDBusConnection bus, PellmoraApp& app) {
    // The exported object is parented to `app`, and the adaptor to the exported object. Both are
    // deleted with `app`.
    auto* exported = new QObject(&app);
    new ApplicationAdaptor(exported, app);
    return bus.registerObject(objectPath(), exported);
}

} // namespace applicationBus

ApplicationAdaptor::ApplicationAdaptor(QObject* exported, PellmoraApp& app)
    : QDBusAbstractAdaptor(exported)
    , app_(app) {}

void ApplicationAdaptor::Activate(const QVariantMap&) {
    app_.activate();
}

// Each address goes to the store unchanged, which reads and checks it.
void ApplicationAdaptor::Open(const QStringList& uris, const QVariantMap&) {
    app_.open(uris);
}

// The application declares no actions; an unknown one only brings it forward.
void ApplicationAdaptor::ActivateAction(const QString&, const QVariantList&, const QVariantMap&) {
    app_.activate();
}

} // namespace pellmora
