/*
 * Forwards each keychain call to the wrapped keychain with the service renamed through
 * KeychainNames::isolated, so callers pass ordinary names and the renaming is undone on reads.
 */
#include "platform/IsolatedKeychain.h"

#include "crypto/Wipe.h"
#include "platform/KeychainNames.h"

namespace pellmora {

int IsolatedKeychain::add(const KeychainItem& item) {
    KeychainItem isolated = item;
    isolated.service = KeychainNames::isolated(item.service);
    const int status = keychain_.add(isolated);
    // The copy's secret bytes are wiped once the inner add returns; the caller's item is left as
    // it was.
    crypto::wipe(isolated.data.data(), isolated.data.size());
    return status;
}

KeychainResult<KeychainItem> IsolatedKeychain::copyMatching(const QString& service,
                                                            const QString& account) {
    KeychainResult<KeychainItem> read =
        keychain_.copyMatching(KeychainNames::isolated(service), account);
    // Renamed back only on success; a failed read keeps its status and has no value.
    if (read.value) {
        read.value->service = service; // callers see the names they asked for
    }
    return read;
}

int IsolatedKeychain::update(const QString& service, const QString& account, const Bytes& data) {
    return keychain_.update(KeychainNames::isolated(service), account, data);
}

int IsolatedKeychain::remove(const QString& service, const QString& account) {
    return keychain_.remove(KeychainNames::isolated(service), account);
}

} // namespace pellmora
