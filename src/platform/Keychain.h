#pragma once

#include "crypto/Bytes.h"

#include <QMap>
#include <QString>
#include <mutex>
#include <vector>

namespace pellmora {

// Numeric keychain statuses. 0 and -25300 are what callers test for; the others are the
// codes that name the same outcome on the Mac, so messages read the same everywhere.
namespace KeychainStatus {
inline constexpr int success = 0;
inline constexpr int itemNotFound = -25300;
inline constexpr int duplicateItem = -25299;
inline constexpr int authFailed = -25293;
inline constexpr int notAvailable = -25291;
inline constexpr int interactionNotAllowed = -25308;
inline constexpr int userCanceled = -128;
inline constexpr int invalidParameter = -50;
inline constexpr int ioError = -36;
} // namespace KeychainStatus

// A generic item named by service and account. `attributes` are stored beside the data
// (the biometric key records the enrolment it was stored under there).
struct KeychainItem {
    QString service;
    QString account;
    Bytes data;
    QMap<QString, QString> attributes;
};

// The user's keychain. Every call answers a status; it may block, so the store calls the
// ones that can wait on the user from background tasks.
class Keychain {
public:
    virtual ~Keychain() = default;
    virtual int add(const KeychainItem& item) = 0;
    virtual int copyMatching(const QString& service, const QString& account,
                             KeychainItem& found) = 0;
    virtual int update(const QString& service, const QString& account, const Bytes& data) = 0;
    virtual int remove(const QString& service, const QString& account) = 0;
};

// A keychain in memory for tests; `failWith` makes every later call answer that status.
class MemoryKeychain final : public Keychain {
public:
    int add(const KeychainItem& item) override;
    int copyMatching(const QString& service, const QString& account, KeychainItem& found) override;
    int update(const QString& service, const QString& account, const Bytes& data) override;
    int remove(const QString& service, const QString& account) override;

    void failWith(int status);
    bool contains(const QString& service, const QString& account) const;

private:
    std::vector<KeychainItem>::iterator find(const QString& service, const QString& account);

    mutable std::mutex mutex_;
    std::vector<KeychainItem> items_;
    int failure_ = KeychainStatus::success;
};

} // namespace pellmora
