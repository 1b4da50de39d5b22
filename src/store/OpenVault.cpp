#include "store/OpenVault.h"

#include "background/Background.h"
#include "platform/VaultFile.h"
#include "vault/VaultCrypto.h"

#include <qcoro/qcorosignal.h>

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

OpenVault::OpenVault(QString location, Bytes salt, std::vector<PasswordEntry> entries,
                     std::optional<NormalizedHistory> history)
    : location_(std::move(location))
    , salt_(std::move(salt)) {
    if (history) {
        const std::size_t conflicts = history->conflictCount();
        state_ = stateOf(std::move(*history), std::move(entries), conflicts);
    } else {
        state_.entries = std::make_shared<const std::vector<PasswordEntry>>(std::move(entries));
    }
}

QCoro::Task<OpenVault::State> OpenVault::apply(std::shared_ptr<OpenVault> vault, Change change,
                                               crypto::SecretBytes key) {
    const std::uint64_t ticket = vault->ticketsIssued_++;
    while (vault->ticketsServed_ != ticket) {
        co_await qCoro(vault.get(), &OpenVault::turnEnded);
    }
    Background<State> running =
        inBackground([base = vault->state_, change = std::move(change), key = std::move(key),
                      salt = vault->salt_, location = vault->location_]() -> State {
            const NormalizedHistory none;
            std::optional<NormalizedHistory> next =
                change(base.history ? *base.history : none, *base.entries);
            if (!next) {
                return base;
            }
            // Sealed while it is written: the texts of the operations the history had
            // already are taken as they were.
            const VaultCrypto::HistoryEnvelope sealed(*next, key, salt);
            VaultFile::writeAtomically(location, [&](ByteSink& file) { sealed.writeTo(file); });
            // A change touches a few logins; only theirs are counted again.
            const std::size_t conflicts =
                base.history ? next->conflictCountSince(*base.history, base.conflicts)
                             : next->conflictCount();
            return stateOf(std::move(*next), sealed.entries(), conflicts);
        });
    Outcome<State> landed = co_await running;
    if (landed.value) {
        State previous = std::exchange(vault->state_, *landed.value);
        releaseInBackground(std::move(previous.history));
        releaseInBackground(std::move(previous.entries));
    }
    // The next change starts from the state just settled, landed or not.
    ++vault->ticketsServed_;
    emit vault->turnEnded();
    co_return takeOrRethrow(landed);
}

} // namespace pellmora
