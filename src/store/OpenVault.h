#pragma once

#include "crypto/Bytes.h"
#include "crypto/Wipe.h"
#include "history/NormalizedHistory.h"
#include "records/PasswordEntry.h"

#include <QObject>
#include <QString>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>
#include <vector>

namespace pellmora {

// The vault while it is open, as far as saving goes: its latest history and logins and the
// salt and place of its file. Changes are applied one at a time, in the order they were
// asked for, each on the thread pool: computed against the result of the one before,
// sealed and written, so the window never waits for one. A change asked for before a lock
// still lands: every queued change holds the vault (and its own copy of the key) until it
// is written, and the history goes when the last holder lets go.
class OpenVault : public QObject {
    Q_OBJECT
public:
    // What a change makes of the vault's history and visible logins; nothing when there is
    // nothing to write. Runs on the pool, so it captures copies only.
    using Change = std::function<std::optional<NormalizedHistory>(
        const NormalizedHistory& history, const std::vector<PasswordEntry>& shown)>;

    // Immutable once made, so a change running on the pool reads it without a copy.
    struct State {
        std::shared_ptr<const NormalizedHistory> history; // null until the vault has one
        std::shared_ptr<const std::vector<PasswordEntry>> entries;
        std::size_t conflicts = 0;
    };

    OpenVault(QString location, Bytes salt, std::vector<PasswordEntry> entries,
              std::optional<NormalizedHistory> history);

    const State& state() const { return state_; }
    // The salt of the vault's key, for checking a passphrase against the key.
    const Bytes& salt() const { return salt_; }

    // Queues `change` behind every change asked for before it and gives the state it left
    // once written (the state as it was when there was nothing to write). A failure is
    // thrown and leaves the vault and its file as they were.
    static QCoro::Task<State> apply(std::shared_ptr<OpenVault> vault, Change change,
                                    crypto::SecretBytes key);

signals:
    void turnEnded();

private:
    const QString location_;
    const Bytes salt_;
    State state_;
    std::uint64_t ticketsIssued_ = 0;
    std::uint64_t ticketsServed_ = 0;
};

} // namespace pellmora
