#pragma once

#include "crypto/Bytes.h"
#include "crypto/Wipe.h"
#include "files/ContentDigest.h"
#include "history/NormalizedHistory.h"
#include "platform/VaultFile.h"
#include "records/PasswordEntry.h"
#include "vault/VaultCrypto.h"

#include <QObject>
#include <QString>
#include <coroutine>
#include <cstdint>
#include <functional>
#include <map>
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
//
// Other programs write the same file (a second window, the command line, a file-sync tool
// bringing another machine's edits). Every turn therefore holds the file's lock
// (VaultFile::Locked) from reading it to replacing it, and when the file is not the one this
// vault last read or wrote (its bytes' digest differs), opens it with the key and merges its
// history into the result, as the desktop sync does: both sides' edits are kept, and
// concurrent edits of one login become conflicting versions. A file the key cannot open is
// never replaced.
class OpenVault : public QObject {
    Q_OBJECT
public:
    // What a change makes of the vault's history and visible logins; nothing when there is
    // nothing to write. Runs on the pool, so it captures copies only. An empty Change only
    // merges what the file holds.
    using Change = std::function<std::optional<NormalizedHistory>(
        const NormalizedHistory& history, const std::vector<PasswordEntry>& shown)>;
    // Runs on the pool once the file holds a turn's result (or needed no write), while the
    // lock is still held.
    using Landed = std::function<void()>;

    // What the failure of a turn says happened to what it was doing.
    enum class Turn { edit, merge };

    // Immutable once made, so a change running on the pool reads it without a copy.
    struct State {
        std::shared_ptr<const NormalizedHistory> history; // null until the vault has one
        std::shared_ptr<const std::vector<PasswordEntry>> entries;
        std::size_t conflicts = 0;
    };

    // `file` is the digest of the bytes the vault was read from (or written as).
    OpenVault(QString location, Bytes salt, std::vector<PasswordEntry> entries,
              std::optional<NormalizedHistory> history, const files::ContentDigest& file);

    const State& state() const { return state_; }
    // The salt of the vault's key, for checking a passphrase against the key.
    const Bytes& salt() const { return salt_; }

    // Queues `change` behind every change asked for before it and gives the state it left
    // once written (the state as it was when there was nothing to write). A failure is
    // thrown and leaves the vault and its file as they were.
    static QCoro::Task<State> apply(std::shared_ptr<OpenVault> vault, Change change,
                                    crypto::SecretBytes key, Turn turn = Turn::edit,
                                    Landed landed = {});

    // The history that holds `history` and everything of the opened vault `other`: its
    // history merged in, or (a vault written without one) its logins that are not already
    // here added as new ones. `shown` are the logins of `history`, or the stored list of a
    // vault that has no history yet, which then becomes its first. Fails as merging does.
    static NormalizedHistory mergedWith(const NormalizedHistory& history,
                                        const std::vector<PasswordEntry>& shown,
                                        const NormalizedHistory* otherHistory,
                                        const std::vector<PasswordEntry>& otherEntries);

private:
    struct Settled;
    static std::string refusal(bool keyRefused, Turn turn);
    static VaultCrypto::OpenedVault openChanged(ByteView bytes, ByteView key, Turn turn);
    // Waits until every change asked for before ticket `ticket` has ended.
    struct WaitForTurn {
        OpenVault& vault;
        std::uint64_t ticket;
        bool await_ready() const noexcept;
        void await_suspend(std::coroutine_handle<> waiting);
        void await_resume() const noexcept {}
    };
    void endTurn();
    static Settled settle(const VaultFile::Locked& file, const State& base, const Change& change,
                          ByteView key, ByteView salt, const files::ContentDigest& known,
                          Turn turn);
    static Settled written(const VaultFile::Locked& file, const State& base,
                           const NormalizedHistory& next, ByteView key, ByteView salt,
                           const std::function<void()>& beforeReplacing);

    const QString location_;
    const Bytes salt_;
    State state_;
    files::ContentDigest file_;
    std::uint64_t ticketsIssued_ = 0;
    std::uint64_t ticketsServed_ = 0;
    std::map<std::uint64_t, std::coroutine_handle<>> waiting_;
};

} // namespace pellmora
