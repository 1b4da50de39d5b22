#include "store/OpenVault.h"

#include "background/Background.h"
#include "platform/VaultFile.h"
#include "vault/ImportPlan.h"
#include "vault/VaultCrypto.h"

#include <QMetaObject>
#include <future>

namespace pellmora {

namespace {

OpenVault::State stateOf(NormalizedHistory history, std::vector<PasswordEntry> entries,
                         std::size_t conflicts) {
    OpenVault::State state;
    state.conflicts = conflicts;
    state.history = std::make_shared<const NormalizedHistory>(std::move(history));
    state.entries = std::make_shared<const std::vector<PasswordEntry>>(std::move(entries));
    return state;
}

} // namespace

// Why a changed file was left alone, and what became of the turn.
std::string OpenVault::refusal(bool keyRefused, Turn turn) {
    QString sentence;
    if (keyRefused && turn == Turn::edit) {
        sentence = tr("The vault file was changed by another program and cannot be opened with "
                      "this vault's key: its passphrase was changed elsewhere, or it is damaged. "
                      "Your change was not saved and the file was left as it is; lock the vault "
                      "and unlock it to continue.");
    } else if (keyRefused) {
        sentence = tr("The vault file was changed by another program and cannot be opened with "
                      "this vault's key: its passphrase was changed elsewhere, or it is damaged. "
                      "The file was left as it is and changes made here cannot be saved; lock "
                      "the vault and unlock it to continue.");
    } else if (turn == Turn::edit) {
        sentence = tr("The vault file was changed by another program and is no longer a vault "
                      "this app can open. Your change was not saved and the file was left as it "
                      "is.");
    } else {
        sentence = tr("The vault file was changed by another program and is no longer a vault "
                      "this app can open. The file was left as it is and changes made here "
                      "cannot be saved.");
    }
    return sentence.toStdString();
}

// The vault another program left in the file, opened with this vault's key.
VaultCrypto::OpenedVault OpenVault::openChanged(ByteView bytes, ByteView key, Turn turn) {
    try {
        return VaultCrypto::openVault(VaultCrypto::decode(bytes), key);
    } catch (const VaultCrypto::KeyRefused&) {
        throw VaultError(refusal(true, turn));
    } catch (const std::exception&) {
        throw VaultError(refusal(false, turn));
    }
}

// What one turn left: the vault's state, the digest of the file as it now is, and the
// failure to report although the file holds the state (its lock could not be released).
struct OpenVault::Settled {
    State state;
    files::ContentDigest file;
    std::optional<text::Sentence> afterwards;
};

namespace {

// The vault file as this turn found it, read and hashed on a thread of its own while the
// turn makes its change and writes it to the temporary file: neither is on the way of a
// save that finds the file as this vault left it.
class FileAsFound {
public:
    // `file` must outlive this.
    FileAsFound(const VaultFile::Locked& file, const files::ContentDigest& known)
        : known_(known)
        // Read in this thread, when it is needed, if no thread can be started.
        , reading_(std::async(std::launch::async | std::launch::deferred, [&file] {
            Found found;
            found.bytes = file.read(VaultCrypto::inputLimit);
            if (found.bytes) {
                found.digest = files::contentDigest(*found.bytes);
            }
            return found;
        })) {}

    // Whether the file is not the one last read or written here (not when there is none).
    bool changed() { return digest() != known_; }
    const files::ContentDigest& digest() {
        const Found& found = get();
        return found.bytes ? found.digest : known_;
    }
    // The file's bytes; only asked for when it changed, so there is a file.
    const Bytes& bytes() { return *get().bytes; }

private:
    struct Found {
        std::optional<Bytes> bytes;
        files::ContentDigest digest{};
    };

    const Found& get() {
        if (reading_.valid()) {
            found_ = reading_.get(); // a failure to read is thrown here, once
        }
        return found_;
    }

    const files::ContentDigest& known_;
    std::future<Found> reading_;
    Found found_;
};

// Ends a write that found the file changed by another program: its temporary file goes.
struct FileChanged {};

} // namespace

// One turn on the pool, while the file's lock is held: the change, merged with what another
// program wrote, sealed and written. The file is read and hashed; only a file that is not
// the one last read or written here is opened. While it is hashed, the change is made and
// written to the temporary file; that replaces the vault only once the digest shows the file
// is the one this vault knows, and otherwise goes, and the change is merged and written again.
OpenVault::Settled OpenVault::settle(const VaultFile::Locked& file, const State& base,
                                     const Change& change, ByteView key, ByteView salt,
                                     const files::ContentDigest& known, Turn turn) {
    FileAsFound found(file, known);
    const NormalizedHistory none;
    const NormalizedHistory& ours = base.history ? *base.history : none;
    std::optional<NormalizedHistory> next;
    try {
        if (change) {
            next = change(ours, *base.entries);
        }
        if (next) {
            return written(file, base, *next, key, salt, [&found] {
                if (found.changed()) {
                    throw FileChanged();
                }
            });
        }
    } catch (const FileChanged&) {
    } catch (...) {
        // What the failure would have been had the changed file been opened first: a file
        // the key cannot open says so.
        if (found.changed()) {
            openChanged(found.bytes(), key, turn);
        }
        throw;
    }
    if (!found.changed()) {
        return {base, known, {}};
    }
    VaultCrypto::OpenedVault theirs = openChanged(found.bytes(), key, turn);
    const NormalizedHistory* other = theirs.history ? &*theirs.history : nullptr;
    NormalizedHistory merged = next ? mergedWith(*next, {}, other, theirs.entries)
                                    : mergedWith(ours, *base.entries, other, theirs.entries);
    if (!next && other && merged == *other) {
        // The file already holds all of this vault: taken as it is, not written again.
        const std::size_t conflicts = other->conflictCount();
        return {stateOf(*other, std::move(theirs.entries), conflicts), found.digest(), {}};
    }
    return written(file, base, merged, key, salt, {});
}

// Sealed while it is written, and hashed as it goes to the file: the texts of the operations
// the history had already are taken as they were, and neither the payload nor the file is
// ever held whole or read back. `beforeReplacing` runs once the temporary file holds it all
// and may still end the write.
OpenVault::Settled OpenVault::written(const VaultFile::Locked& file, const State& base,
                                      const NormalizedHistory& next, ByteView key, ByteView salt,
                                      const std::function<void()>& beforeReplacing) {
    const VaultCrypto::HistoryEnvelope sealed(next, key, salt);
    // What the screens are shown is made on a thread of its own while the file is written
    // and flushed (made in this thread, when it is needed, if no thread can be started).
    std::future<State> shown = std::async(std::launch::async | std::launch::deferred, [&] {
        // A change touches a few logins; only theirs are counted again.
        const std::size_t conflicts = base.history
                                          ? next.conflictCountSince(*base.history, base.conflicts)
                                          : next.conflictCount();
        return stateOf(next, sealed.entries(), conflicts);
    });
    files::ContentDigest digest{};
    file.replace([&](ByteSink& contents) {
        files::ContentDigestSink hashed(contents);
        sealed.writeTo(hashed);
        digest = hashed.digest();
        if (beforeReplacing) {
            beforeReplacing();
        }
    });
    return {shown.get(), digest, {}};
}

OpenVault::OpenVault(QString location, Bytes salt, std::vector<PasswordEntry> entries,
                     std::optional<NormalizedHistory> history, const files::ContentDigest& file)
    : location_(std::move(location))
    , salt_(std::move(salt))
    , file_(file) {
    if (history) {
        const std::size_t conflicts = history->conflictCount();
        state_ = stateOf(std::move(*history), std::move(entries), conflicts);
    } else {
        state_.entries = std::make_shared<const std::vector<PasswordEntry>>(std::move(entries));
    }
}

NormalizedHistory OpenVault::mergedWith(const NormalizedHistory& history,
                                        const std::vector<PasswordEntry>& shown,
                                        const NormalizedHistory* otherHistory,
                                        const std::vector<PasswordEntry>& otherEntries) {
    // A vault that has no history yet keeps its stored logins by making them its first.
    const NormalizedHistory ours =
        history.operations().empty() && !shown.empty() ? history.reconciling(shown) : history;
    if (otherHistory) {
        return ours.merging(*otherHistory);
    }
    const ImportPlan plan(ours.entries(), otherEntries);
    if (plan.additions.empty()) {
        return ours;
    }
    std::vector<PasswordEntry> list = ours.entries();
    list.insert(list.end(), plan.additions.begin(), plan.additions.end());
    return ours.reconciling(list);
}

// Each waiting change is resumed once, when the turn before it has ended, from the event
// loop (never inside the turn that ends, so a long queue does not nest). A signal that
// every waiter awaits would post one resumption per emission: two turns ending before the
// waiters ran would resume a waiter twice.
bool OpenVault::WaitForTurn::await_ready() const noexcept {
    return vault.ticketsServed_ == ticket;
}

void OpenVault::WaitForTurn::await_suspend(std::coroutine_handle<> waiting) {
    vault.waiting_.emplace(ticket, waiting);
}

void OpenVault::endTurn() {
    const auto next = waiting_.find(++ticketsServed_);
    if (next == waiting_.end()) {
        return;
    }
    const std::coroutine_handle<> waiting = next->second;
    waiting_.erase(next);
    QMetaObject::invokeMethod(
        this, [waiting] { waiting.resume(); }, Qt::QueuedConnection);
}

QCoro::Task<OpenVault::State> OpenVault::apply(std::shared_ptr<OpenVault> vault, Change change,
                                               crypto::SecretBytes key, Turn turn, Landed landed) {
    co_await WaitForTurn{*vault, vault->ticketsIssued_++};
    Background<Settled> running = inBackground([base = vault->state_, change = std::move(change),
                                                key = std::move(key), salt = vault->salt_,
                                                location = vault->location_, known = vault->file_,
                                                turn, landed = std::move(landed)]() -> Settled {
        VaultFile::Locked file(location);
        Settled settled = settle(file, base, change, key, salt, known, turn);
        if (landed) {
            landed();
        }
        try {
            file.release();
        } catch (const std::exception& error) {
            settled.afterwards = text::sentenceOf(error); // the file holds the state all the same
        }
        return settled;
    });
    Outcome<Settled> outcome = co_await running;
    std::optional<text::Sentence> afterwards;
    if (outcome.value) {
        afterwards = std::move(outcome.value->afterwards);
        State previous = std::exchange(vault->state_, outcome.value->state);
        vault->file_ = outcome.value->file;
        releaseInBackground(std::move(previous.history));
        releaseInBackground(std::move(previous.entries));
    }
    // The next change starts from the state just settled, landed or not.
    vault->endTurn();
    State settled = takeOrRethrow(outcome).state;
    if (afterwards) {
        throw VaultError(std::move(*afterwards));
    }
    co_return settled;
}

} // namespace pellmora
