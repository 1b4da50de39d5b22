#pragma once

#include <QDBusAbstractAdaptor>
#include <QDBusConnection>
#include <QStringList>
#include <QVariantMap>

namespace pellmora {

class PellmoraApp;

// One running instance per user session. The first instance owns the application's
// well-known name on the session bus and serves org.freedesktop.Application there, the
// interface desktops use to start applications and to open files with them; a later
// `pellmora FILE` hands its files to that instance instead of opening a second store.
namespace applicationBus {

// The well-known name (the bundle identifier) and the object path derived from it.
QString serviceName();
QString objectPath();

// Every argument that is not an option, as given: local paths and file: URLs.
QStringList openedFiles(const QStringList& arguments);

// The address of a file as another process must see it: file: URLs unchanged, paths
// made absolute against this process's working folder and written as file: URLs.
QString portableAddress(const QString& file);

enum class Claim {
    Owned, // this process is the instance; call serve()
    Taken, // another instance holds the name
    NoBus, // no session bus: run as the one instance without it
};

Claim claim(QDBusConnection bus);

// Whether another process holds the name now.
bool runningElsewhere(QDBusConnection bus);

// Hands the files to the running instance (Open), or brings it forward (Activate) when
// there are none. False when the call failed.
bool forward(QDBusConnection bus, const QStringList& files);

// Exports org.freedesktop.Application for `app` on the bus. The object lives as long as
// `app`.
bool serve(QDBusConnection bus, PellmoraApp& app);

} // namespace applicationBus

// org.freedesktop.Application: method names and signatures are the freedesktop ones.
class ApplicationAdaptor final : public QDBusAbstractAdaptor {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Application")
public:
    ApplicationAdaptor(QObject* exported, PellmoraApp& app);

public slots:
    void Activate(const QVariantMap& platformData);
    void Open(const QStringList& uris, const QVariantMap& platformData);
    void ActivateAction(const QString& actionName, const QVariantList& parameter,
                        const QVariantMap& platformData);

private:
    PellmoraApp& app_;
};

} // namespace pellmora
