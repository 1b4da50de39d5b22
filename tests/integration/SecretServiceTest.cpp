// The keychain and the paired desktop's storage against a real gnome-keyring with a
// throw-away login keyring, on this test's private bus.
#include "platform/KeychainNames.h"
#include "platform/SecretServiceKeychain.h"
#include "records/Json.h"
#include "records/VaultError.h"
#include "support/Failures.h"
#include "support/PeerSample.h"
#include "sync/SyncPeerKeychain.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QtConcurrent/QtConcurrent>
#include <gtest/gtest.h>

using namespace pellmora;
using pellmora::testing::failureOf;
using pellmora::testing::samplePeer;
using pellmora::testing::sampleVaultKey;

namespace {

using Attributes = QMap<QString, QString>;

// Calls the Secret Service directly on the session bus and blocks until a reply or an error
// arrives.
QDBusMessage secretService(const QString& path, const QString& interface, const QString& method,
                           const QVariantList& arguments) {
    QDBusMessage message = QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.secrets"),
                                                          path, interface, method);
    message.setArguments(arguments);
    return QDBusConnection::sessionBus().call(message);
}

// The object paths of our items that carry these attributes, asked of the Secret Service
// itself rather than through the code under test.
QStringList itemsOnService(Attributes attributes = {}) {
    // Registers the string map type so it is sent as a D-Bus dictionary.
    qDBusRegisterMetaType<Attributes>();
    // The schema attribute restricts the search to our items; an empty argument therefore matches
    // all of them.
    attributes.insert(QStringLiteral("xdg:schema"), KeychainNames::schema());
    const QDBusMessage reply =
        secretService(QStringLiteral("/org/freedesktop/secrets"),
                      QStringLiteral("org.freedesktop.Secret.Service"),
                      QStringLiteral("SearchItems"), {QVariant::fromValue(attributes)});
    EXPECT_EQ(reply.type(), QDBusMessage::ReplyMessage) << reply.errorMessage().toStdString();
    QStringList paths;
    // SearchItems answers with two lists, unlocked and locked item paths, and both are collected.
    for (const QVariant& list : reply.arguments()) {
        for (const QDBusObjectPath& path : qdbus_cast<QList<QDBusObjectPath>>(list)) {
            paths << path.path();
        }
    }
    return paths;
}

// Returns the path behind the "default" alias. If the call fails, value(0) is invalid and the path
// is empty.
QString defaultCollection() {
    const QDBusMessage reply =
        secretService(QStringLiteral("/org/freedesktop/secrets"),
                      QStringLiteral("org.freedesktop.Secret.Service"), QStringLiteral("ReadAlias"),
                      {QStringLiteral("default")});
    return qvariant_cast<QDBusObjectPath>(reply.arguments().value(0)).path();
}

Bytes bytesOf(std::string_view text) {
    const ByteView view = asBytes(text);
    return Bytes(view.begin(), view.end());
}

const QString service = QStringLiteral("org.pellmora.test-service");
// The search filter for the single pairing item.
const Attributes pairingItem{{QStringLiteral("service"), KeychainNames::pairing()}};
const QString account = QStringLiteral("someone");

TEST(SecretServiceKeychain, AddsReadsUpdatesAndRemovesOneItem) {
    SecretServiceKeychain keychain;
    const KeychainItem item{service,
                            account,
                            bytesOf("first\0value"),
                            {{QStringLiteral("biometric-enrolment"), QStringLiteral("abc")}}};
    // A second add with the same service and account fails as a duplicate instead of creating a
    // second item.
    EXPECT_EQ(keychain.add(item), KeychainStatus::success);
    EXPECT_EQ(keychain.add(item), KeychainStatus::duplicateItem);

    KeychainResult<KeychainItem> found = keychain.copyMatching(service, account);
    ASSERT_EQ(found.status, KeychainStatus::success);
    ASSERT_TRUE(found.value);
    EXPECT_EQ(found.value->service, service);
    EXPECT_EQ(found.value->account, account);
    EXPECT_EQ(found.value->data, item.data);
    EXPECT_EQ(found.value->attributes, item.attributes);

    EXPECT_EQ(keychain.update(service, account, bytesOf("second")), KeychainStatus::success);
    found = keychain.copyMatching(service, account);
    ASSERT_EQ(found.status, KeychainStatus::success);
    ASSERT_TRUE(found.value);
    EXPECT_EQ(found.value->data, bytesOf("second"));
    EXPECT_EQ(found.value->attributes, item.attributes); // an update keeps the attributes
    // The Secret Service itself confirms that the update changed one item rather than adding
    // another.
    EXPECT_EQ(itemsOnService({{QStringLiteral("service"), service}}).size(), 1);

    EXPECT_EQ(keychain.remove(service, account), KeychainStatus::success);
    EXPECT_EQ(keychain.copyMatching(service, account).status, KeychainStatus::itemNotFound);
    // Once the item is removed, read, update and remove all answer itemNotFound.
    EXPECT_EQ(keychain.update(service, account, bytesOf("x")), KeychainStatus::itemNotFound);
    EXPECT_EQ(keychain.remove(service, account), KeychainStatus::itemNotFound);
    EXPECT_TRUE(itemsOnService().isEmpty());
}

TEST(SecretServiceKeychain, StoresInTheDefaultCollectionAndKeepsServicesApart) {
    SecretServiceKeychain keychain;
    const QString other = QStringLiteral("org.example.other-application");
    // The three items differ from each other in service or in account only.
    ASSERT_EQ(keychain.add({service, account, bytesOf("ours"), {}}), KeychainStatus::success);
    ASSERT_EQ(keychain.add({other, account, bytesOf("theirs"), {}}), KeychainStatus::success);
    ASSERT_EQ(keychain.add({service, "else", bytesOf("another"), {}}), KeychainStatus::success);

    const QStringList paths = itemsOnService();
    ASSERT_EQ(paths.size(), 3);
    for (const QString& path : paths) {
        // Each item's path must lie under the default collection's path plus a slash.
        EXPECT_TRUE(path.startsWith(defaultCollection() + '/')) << path.toStdString();
    }

    // Removing the other service's item leaves both of ours, so lookups key on both service and
    // account.
    EXPECT_EQ(keychain.remove(other, account), KeychainStatus::success);
    const KeychainResult<KeychainItem> ours = keychain.copyMatching(service, account);
    ASSERT_EQ(ours.status, KeychainStatus::success);
    EXPECT_EQ(ours.value.value_or(KeychainItem()).data, bytesOf("ours"));
    const KeychainResult<KeychainItem> another = keychain.copyMatching(service, "else");
    ASSERT_EQ(another.status, KeychainStatus::success);
    EXPECT_EQ(another.value.value_or(KeychainItem()).data, bytesOf("another"));
}

TEST(SecretServiceKeychain, RefusesAttributesThatWouldRenameTheItem) {
    SecretServiceKeychain keychain;
    // Each of these attribute names would override one of the item's identifying attributes, so
    // add refuses it and stores nothing.
    for (const char* name : {"service", "account", "xdg:schema"}) {
        EXPECT_EQ(keychain.add({service, account, bytesOf("x"), {{name, "other"}}}),
                  KeychainStatus::invalidParameter)
            << name;
    }
    EXPECT_TRUE(itemsOnService().isEmpty());
}

TEST(SecretServiceKeychain, ServesCallsFromManyThreadsAtOnce) {
    SecretServiceKeychain keychain;
    QList<int> indexes;
    for (int index = 0; index < 8; ++index) {
        indexes << index;
    }
    // Eight workers each add, read and remove an item under a service name of their own.
    // blockingMapped returns each worker's outcome, and every one must be true.
    const QList<bool> results = QtConcurrent::blockingMapped(indexes, [&](int index) {
        const QString name = service + QString::number(index);
        const Bytes data = bytesOf(std::to_string(index));
        if (keychain.add({name, account, data, {}}) != KeychainStatus::success) {
            return false;
        }
        const KeychainResult<KeychainItem> found = keychain.copyMatching(name, account);
        return found.status == KeychainStatus::success && found.value &&
               found.value->data == data &&
               keychain.remove(name, account) == KeychainStatus::success;
    });
    EXPECT_EQ(results.count(true), indexes.size());
    EXPECT_TRUE(itemsOnService().isEmpty());
}

TEST(SecretServiceKeychain, ALockedKeyringThatStaysLockedAnswersItsStatus) {
    SecretServiceKeychain keychain;
    ASSERT_EQ(keychain.add({service, account, bytesOf("x"), {}}), KeychainStatus::success);
    // An item and a pairing exist before the lock, so the later calls meet locked items rather
    // than missing ones.
    SyncPeerKeychain::save(keychain, samplePeer(), sampleVaultKey());
    const QDBusMessage locked = secretService(
        QStringLiteral("/org/freedesktop/secrets"),
        QStringLiteral("org.freedesktop.Secret.Service"), QStringLiteral("Lock"),
        {QVariant::fromValue(QList<QDBusObjectPath>{QDBusObjectPath(defaultCollection())})});
    ASSERT_EQ(locked.type(), QDBusMessage::ReplyMessage) << locked.errorMessage().toStdString();

    // This bus has no prompter to ask for the keyring's password: every unlock is dismissed.
    const KeychainResult<KeychainItem> found = keychain.copyMatching(service, account);
    // A read on the locked keyring ends as userCanceled with no value, while an add answers
    // interactionNotAllowed.
    EXPECT_EQ(found.status, KeychainStatus::userCanceled);
    EXPECT_FALSE(found.value);
    EXPECT_EQ(keychain.add({service, "new", bytesOf("y"), {}}),
              KeychainStatus::interactionNotAllowed);
    // Each failure carries its status number in the message, and the two differ here.
    EXPECT_EQ(failureOf([&] { SyncPeerKeychain::load(keychain, sampleVaultKey()); }),
              "Paired-device storage is unavailable (keyring -128).");
    EXPECT_EQ(failureOf([&] { SyncPeerKeychain::checkStorageAccess(keychain); }),
              "Keychain check add failed (-25308).");
}

TEST(PairedDesktopStorage, SavesLoadsReplacesAndRemovesThePairing) {
    SecretServiceKeychain keychain;
    // Without a saved pairing, load returns nullopt rather than throwing.
    EXPECT_EQ(SyncPeerKeychain::load(keychain, sampleVaultKey()), std::nullopt);
    SyncPeerKeychain::save(keychain, samplePeer(0x01), sampleVaultKey());
    EXPECT_EQ(SyncPeerKeychain::load(keychain, sampleVaultKey()), samplePeer(0x01));

    SyncPeerKeychain::save(keychain, samplePeer(0x02), sampleVaultKey());
    // Saving a second time replaces the item, so there is still exactly one.
    EXPECT_EQ(itemsOnService(pairingItem).size(), 1);
    EXPECT_EQ(SyncPeerKeychain::load(keychain, sampleVaultKey()), samplePeer(0x02));

    SyncPeerKeychain::remove(keychain);
    EXPECT_TRUE(itemsOnService(pairingItem).isEmpty());
    EXPECT_EQ(SyncPeerKeychain::load(keychain, sampleVaultKey()), std::nullopt);
    // Removing when nothing is saved does not throw.
    EXPECT_NO_THROW(SyncPeerKeychain::remove(keychain));
}

TEST(PairedDesktopStorage, SelfCheckPassesAndLeavesNoProbe) {
    SecretServiceKeychain keychain;
    SyncPeerKeychain::save(keychain, samplePeer(), sampleVaultKey());
    // Run twice, and both runs must pass.
    EXPECT_EQ(SyncPeerKeychain::checkStorageAccessLine(keychain),
              "KTX protected Keychain add/read/update/delete: PASS");
    EXPECT_EQ(SyncPeerKeychain::checkStorageAccessLine(keychain),
              "KTX protected Keychain add/read/update/delete: PASS");
    // The check leaves only the pairing item behind, and that pairing still loads unchanged.
    EXPECT_EQ(itemsOnService().size(), 1); // the pairing only
    EXPECT_EQ(SyncPeerKeychain::load(keychain, sampleVaultKey()), samplePeer());
}

TEST(PairedDesktopStorage, UnverifiedAndInvalidValuesFailAndStay) {
    SecretServiceKeychain keychain;
    // A truncated JSON value stored under the pairing name makes load throw Unverified.
    ASSERT_EQ(keychain.add(
                  {KeychainNames::pairing(), SyncPeerKeychain::account, bytesOf("{\"host\":"), {}}),
              KeychainStatus::success);
    EXPECT_THROW(SyncPeerKeychain::load(keychain, sampleVaultKey()), SyncPeerKeychain::Unverified);

    SyncPeer invalid = samplePeer();
    invalid.host = "8.8.8.8";
    SyncPeerKeychain::save(keychain, invalid, sampleVaultKey());
    EXPECT_EQ(failureOf([&] { SyncPeerKeychain::load(keychain, sampleVaultKey()); }),
              "Invalid saved pairing.");
    EXPECT_EQ(itemsOnService(pairingItem).size(), 1); // not deleted behind the user's back
}

// Everything below the test's private home: the keyring's files and anything else written.
bool anyFileContains(const QByteArray& needle) {
    // Walks every file under home, hidden ones included, through all subfolders. A file that
    // cannot be opened is passed over.
    QDirIterator files(QDir::homePath(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        QFile file(files.next());
        if (file.open(QIODevice::ReadOnly) && file.readAll().contains(needle)) {
            return true;
        }
    }
    return false;
}

TEST(PairedDesktopStorage, NeverWritesTheKeyInTheClear) {
    SecretServiceKeychain keychain;
    const SyncPeer peer = samplePeer(0xC3);
    SyncPeerKeychain::save(keychain, peer, sampleVaultKey());
    // The raw key bytes, their base64 form and the peer ID must each be absent from every file.
    const QByteArray key(reinterpret_cast<const char*>(peer.key.data()),
                         static_cast<qsizetype>(peer.key.size()));
    EXPECT_FALSE(anyFileContains(key));
    EXPECT_FALSE(anyFileContains(key.toBase64()));
    EXPECT_FALSE(anyFileContains(QByteArray::fromStdString(peer.peerID)));
}

} // namespace
