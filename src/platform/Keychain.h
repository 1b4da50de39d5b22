#pragma once

#include "crypto/Bytes.h"

#include <QMap>
#include <QString>
#include <mutex>
#include <optional>
#include <vector>

namespace pellmora {

// Numeric keychain statuses: the one table. 0 and -25300 are what callers test for; every
// other outcome of the Secret Service gets the code that names the same outcome on the Mac,
// so messages read the same everywhere.
namespace KeychainStatus {
// The call did what was asked.
inline constexpr int success = 0;
// No item has this service and account (also: the item vanished during the call).
inline constexpr int itemNotFound = -25300;
// add: an item with this service and account exists already.
inline constexpr int duplicateItem = -25299;
// The bus or the Secret Service refused the caller (D-Bus AccessDenied, AuthFailed); also a
// biometric check that did not match.
inline constexpr int authFailed = -25293;
// No Secret Service answers: no session bus, nobody owns the name, the daemon could not be
// started, the connection closed, or a call timed out.
inline constexpr int notAvailable = -25291;
// The collection or item is locked and stays locked (the Secret Service's IsLocked).
inline constexpr int interactionNotAllowed = -25308;
// The user dismissed the prompt that unlocks the keyring (or the fingerprint prompt).
inline constexpr int userCanceled = -128;
// The item cannot be expressed as a Secret Service item (a reserved or excess attribute).
inline constexpr int invalidParameter = -50;
// A disk or transport error while the keyring read or wrote.
inline constexpr int ioError = -36;
// Any other failure of the Secret Service (protocol errors, unexpected replies).
inline constexpr int internalComponent = -2070;
} // namespace KeychainStatus

// A generic item named by service and account. `attributes` are stored beside the data
// (the biometric key records the enrolment it was stored under there).
struct KeychainItem {
    QString service;
    QString account;
    Bytes data;
    QMap<QString, QString> attributes;
};

// What a keychain read answers: its status, and the value read, present exactly when the
// status is `success`.
template <class T> struct KeychainResult {
    int status = KeychainStatus::success;
    std::optional<T> value;
};

// The user's keychain. Every call answers a status (a read, the status with the item); it
// may block, so the store calls the ones that can wait on the user from background tasks.
class Keychain {
public:
    virtual ~Keychain() = default;
    virtual int add(const KeychainItem& item) = 0;
    virtual KeychainResult<KeychainItem> copyMatching(const QString& service,
                                                      const QString& account) = 0;
    virtual int update(const QString& service, const QString& account, const Bytes& data) = 0;
    virtual int remove(const QString& service, const QString& account) = 0;
};

// A keychain in memory for tests; `failWith` makes every later call answer that status.
class MemoryKeychain final : public Keychain {
public:
    int add(const KeychainItem& item) override;
    KeychainResult<KeychainItem> copyMatching(const QString& service,
                                              const QString& account) override;
    int update(const QString& service, const QString& account, const Bytes& data) override;
    int remove(const QString& service, const QString& account) override;

    void failWith(int status);
    bool contains(const QString& service, const QString& account) const;

private:
    std::vector<KeychainItem>::iterator find(const QString& service, const QString& account);
    template <class Work> int withItem(const QString& service, const QString& account, Work work);

    mutable std::mutex mutex_;
    std::vector<KeychainItem> items_;
    int failure_ = KeychainStatus::success;
};

} // namespace pellmora
